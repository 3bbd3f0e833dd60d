#pragma once
// The career garage: five bikes shown one at a time with their four stat bars, bought with
// coins, upgraded stat by stat in steps that cost more each time, and selected for the races.
// Everything it learns or changes is stored per bike under keys built from the bike's index;
// "CurrentBike" and the selected bike's stats are what the race scenes read.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class CircularScrollList;
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

class PlayerProfileHandler;

// One bike of the garage. Values come from the scene and are then overridden from the store.
struct BikeAttributes {
    int32_t SpeedValue = 0;  // top speed in km/h
    int32_t BreakingValue = 0;
    int32_t HandlingValue = 0;
    int32_t TorqueValue = 0;
    int32_t LockedStatus = 0;  // 0 = locked, anything else = unlocked
    engine::Ref<engine::SceneObject> BikeModel;
    engine::Ref<engine::SceneObject> LockImage;
    engine::Ref<engine::SceneObject> SelectedBikeImage;
    std::string BikeSprite;
    std::string BikeName;
    int32_t BikePrice = 0;  // unlock price, also the base of the upgrade prices
    int32_t MaxSpeed = 0;
    int32_t MaxBreaking = 0;
    int32_t MaxHandling = 0;
    int32_t MaxTorque = 0;
    int32_t SpeedLevel = 1;
    int32_t BreakingLevel = 1;
    int32_t handlingLevel = 1;
    int32_t TorqueLevel = 1;
};

class GarageManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> bikes;
    engine::Ref<PlayerProfileHandler> _playerProfileHandler;
    engine::Ref<engine::ui::Slider> speedBar;
    engine::Ref<engine::ui::Slider> handlingBar;
    engine::Ref<engine::ui::Slider> breakingBar;
    engine::Ref<engine::ui::Slider> torqueBar;
    std::vector<BikeAttributes> bikeAttributes;
    engine::Ref<engine::ui::Button> SelectBikeButton;
    engine::Ref<engine::ui::Button> UnlockBikeButton;
    engine::Ref<engine::ui::Button> UpgradeBikeButton;
    engine::Ref<engine::ui::Text> BikeName;
    engine::Ref<engine::ui::Text> LockStatus;
    engine::Ref<engine::ui::Text> PriceText;
    int32_t currentBike = 0;
    engine::Ref<engine::SceneObject> NotEnoughCoinsPnl;
    int32_t selectedBike = 0;
    engine::Ref<engine::SceneObject> UpgradePnll;
    engine::Ref<engine::ui::Text> SpeedPriceText;
    engine::Ref<engine::ui::Text> HandlingPriceText;
    engine::Ref<engine::ui::Text> breakingpriceText;
    engine::Ref<engine::ui::Text> torquePriceText;
    engine::Ref<engine::ui::Image> BikeImage;
    engine::Ref<engine::ui::Text> speedText;
    engine::Ref<engine::ui::Button> SpeedUpgradeButton;
    engine::Ref<engine::ui::Button> BrakingUpgrade;
    engine::Ref<engine::ui::Button> torqueUpgrade;
    engine::Ref<engine::ui::Button> handlingUpgrade;
    engine::Ref<engine::ui::CircularScrollList> _Scroller;
    engine::Ref<engine::SceneObject> TutorialPnl;
    engine::Ref<engine::SceneObject> Hand;

    void Start() override;

    void ChangeCurrntBike(int BikeNo);
    void SelectBike();
    void UnlockBike();
    void UpgradeButton();
    void DeactiveUpgradePnl();
    void SpeedUpgrade();
    void BreakingUpgrade();
    void HandlingUpgrade();
    void TorqueUpgrade();
    void GetAllBIkeDataFromPrefrences();

    // One upgrade step's price at `level`: level x (price / 100) x 10, held within 32 bits.
    static int32_t UpgradePrice(int32_t bikePrice, int32_t level);

    // One of the four upgradable stats: where its fields, key, label, bar and button are.
    struct Stat;

private:
    bool HasCurrentBike(const char* action) const;
    void DrawCurrentBike();
    void Upgrade(const Stat& stat);
    int32_t Coins() const;
};
