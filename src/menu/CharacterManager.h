#pragma once
// The career's rider selection: five riders in a circular list, each locked or unlocked, bought
// with coins and chosen for the races ("CurrentCharacter", which the race reads to dress the
// rider on the player's bike).
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class CircularScrollList;
class Text;
}  // namespace ui
}  // namespace engine

class PlayerProfileHandler;

// One rider. Values come from the scene; LockStatus is then overridden from the store.
struct CharacterSpecifications {
    std::string CharacterName;
    int32_t Price = 0;
    engine::Ref<engine::SceneObject> CharacterModel;
    int32_t LockStatus = 0;  // 0 = locked, anything else = unlocked
    engine::Ref<engine::SceneObject> LockImage;
    engine::Ref<engine::SceneObject> DisabledImage;
};

class CharacterManager : public engine::Component {
public:
    // The step bounds: 0 and 4 for the five riders the screen is laid out for (the last rider
    // of a shorter list).
    static constexpr int32_t kLastRider = 4;

    std::vector<CharacterSpecifications> _CharacteSpecification;
    engine::Ref<engine::ui::CircularScrollList> _Scroller;
    engine::Ref<PlayerProfileHandler> playerProfileHandler;
    engine::Ref<engine::SceneObject> NotEnoughCoins;
    int32_t CurrentCharacter = 0;
    engine::Ref<engine::ui::Button> SelectButton;
    engine::Ref<engine::ui::Button> PurchaseButton;
    engine::Ref<engine::ui::Text> PriceText;
    engine::Ref<engine::ui::Text> PlayerName;

    void Start() override;
    void OnEnable() override;

    void LeftBtn();
    void RightBtn();
    void OnMovementEnd();
    void UnlockWeapon();
    void NextButton();
    void LoadCharaacterDataFromPrefrences();

    int32_t previousId() const { return Previousid; }

private:
    bool HasRider(int32_t index) const;
    void ShowRiderControls(const CharacterSpecifications& r);

    int32_t Previousid = 0;
    int32_t shown_ = -1;  // the rider whose model is on show
};
