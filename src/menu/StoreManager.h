#pragma once
// The advertising side of the store screen: a reward button that asks for a rewarded ad, 200
// coins when the ad completes, and a two-second information banner when no ad could be shown
// or the player skipped it. The ad controller reports to it through _storeManager while the
// menu scene is loaded.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
}
}  // namespace engine

class PlayerProfileHandler;

class StoreManager : public engine::Component {
public:
    static inline engine::Ref<StoreManager> _storeManager;

    static constexpr int kRewardCoins = 200;
    static constexpr float kBannerSeconds = 2.0f;

    engine::Ref<PlayerProfileHandler> playerProfileHandler;
    engine::Ref<engine::ui::Button> DoubleRewardButton;
    // Information banner; its first child carries the text that shows the message.
    engine::Ref<engine::SceneObject> BannerText;

    void Awake() override;

    // The reward button's handler: locks the button until the ad controller answers.
    void ShowRewardedAd();
    void GiveReward();
    void RewardedAdSkipped();
    void FailTowShowReward();
    // Shows the banner with `infotext`; each message hides it (and frees the button) 2 s later.
    void SetBannerInfotext(const std::string& infotext);
    void OffBanner();

private:
    void SetButtonInteractable(bool on);
};
