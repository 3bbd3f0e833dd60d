#pragma once
// The career menu's profile: the player's name and avatar, the first-run sequence with its
// sign-up reward, and the career menu's copy of the coin balance with the labels that show it.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
namespace ui {
class Text;
class Image;
class InputField;
}  // namespace ui
}  // namespace engine

class QuorMenu;

class PlayerProfileHandler : public engine::Component {
public:
    engine::Ref<QuorMenu> _quorMenu;
    engine::Ref<engine::SceneObject> AvatarChoosePnl;
    engine::Ref<engine::SceneObject> ProfilePnl;
    engine::Ref<engine::ui::InputField> NameInput;
    std::vector<engine::Ref<engine::ui::Text>> PlayerNameText;
    std::vector<engine::Ref<engine::ui::Image>> TotalAvatarImages;
    std::vector<std::string> AvatarSprites;
    std::string PlayerName;
    int32_t CurrentAvataar = 0;
    bool FirstLogIn = false;
    std::vector<engine::Ref<engine::SceneObject>> CurrentAvataarIcon;
    engine::Ref<engine::SceneObject> SignUpRewardPnl;
    int32_t TotalCoins = 0;
    std::vector<engine::Ref<engine::ui::Text>> CoinsText;

    void Start() override;

    void SetPlayerName();
    void GetPlayerName();
    void SetPlayerAvatar(int _currentavatar);
    void OpenProfile(bool active);
    void OpenAvatarPnl(bool active);

    void ResetCoins();
    void AddCoins(int32_t amount);
    void DeductCoins(int32_t amount);
    void ClaimReward();

private:
    void ShowAvatar();
};
