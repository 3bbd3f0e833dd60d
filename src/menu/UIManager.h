#pragma once
// The controller of the free-ride menu scene "MainMenu": full-screen canvases shown and hidden
// by the player's buttons, the environment, level and steering choices that the game scene
// "Completeplayer" reads from the preference store, and the launch of that scene. The bike
// showroom (UIManagerShowroom.cpp), the rider preview and the profile canvas
// (UIManagerProfile.cpp) are operations of the same class.
//
// The showroom's coins, lock tags and upgrade levels last for one visit: every visit starts
// again from the scene's tags, level 0 and an upgrade price of 50. Only "selectedBike",
// "selectedEnvironment", "selectedLevel", "Control" and "playername" are stored.
//
// Where this differs from a literal reading of the design, for the player's sake:
// - a purchase or an upgrade the coins do not cover is refused with a message, and the coins
//   are shown (CoinText follows them);
// - confirming an upgrade upgrades the bike on show alone, and the upgrade button follows that
//   bike's own count; a bike at the top level is not upgraded further;
// - PlayAudio reads "SoundSetting" with default 1, as every other reader of that key does;
// - CoinText that is not a decimal integer reads as 0 with a warning.
#include <array>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class AudioSource;
class SceneObject;
namespace ui {
class Image;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

class UIManager : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    using ObjectList = std::vector<ObjectRef>;
    using TextRef = engine::Ref<engine::ui::Text>;

    static constexpr int kBikeCount = 5;
    static constexpr int kRiderCount = 5;
    static constexpr int kUpgradeLevels = 3;

    // --- canvases ------------------------------------------------------------------------
    ObjectRef ProfileCanvas, CharacterCanvas, GarageCanvas, SettingCanvas, MainMenuCanvas,
        StoreCanvas, QuitCanvas, EnvironmentCanvas, MissioncompleteCanvas, BikeUpgradeCanvas,
        CarrerModeCanvas, BrakingCanvas, TorqueCanvas, HandlingCanvas, SpeedCanvas, Gallarycanvas,
        ControlCanvas;

    ObjectRef LoadingImage;

    // --- rider preview -------------------------------------------------------------------
    ObjectList Players;       // five rider models
    ObjectList PlayerImages;  // their lock pictures: tag "LOCK" or "UNLOCK"
    ObjectRef PlayerPurchase;
    TextRef SelectedText;  // enabled only for an unlocked rider

    // --- showroom --------------------------------------------------------------------------
    ObjectList Bikes;       // five bike models
    ObjectList BikesStats;  // base-stat panels
    ObjectList Bike1UpgradeStatsGarage, Bike2UpgradeStatsGarage, Bike3UpgradeStatsGarage,
        Bike4UpgradeStatsGarage, Bike5UpgradeStatsGarage;  // three entries each
    ObjectList Bike1UpgradeStats, Bike2UpgradeStats, Bike3UpgradeStats, Bike4UpgradeStats,
        Bike5UpgradeStats;   // upgrade-canvas previews, three each
    ObjectList BikesImages;  // lock pictures: tag "LOCK" or "UNLOCK"
    ObjectList UpgradePanelModel;
    ObjectRef PurchaseButton, UpgradeButton, SelectButton, PurchaseButtonBike;
    TextRef BikeNameText, BikeStatusText;
    TextRef CoinText, UpgradeText;
    // Tells the player why a purchase or an upgrade was refused, or that it went through.
    TextRef ShowroomMessage;
    int AdditionAfterUpgrade = 50;
    int bikePurchasePrice = 100;

    // --- profile ---------------------------------------------------------------------------
    engine::Ref<engine::ui::InputField> PlayerInput;
    TextRef PlayerName;
    std::vector<std::string> PLayerProfileImages;  // five sprites
    engine::Ref<engine::ui::Image> playerProfileMain, playerProfilePanel;

    void Start() override;

    // --- canvas show and hide: each touches its own canvas and nothing else ---------------
    void EnableProfile();
    void DisableProfile();
    void EnableCharactere();
    void DisableCharacter();
    void EnableGarage();
    void DisableGarage();
    void EnableSetting();
    void DisableSetting();
    void EnableMainMenu();
    void DisableMainMenu();
    void EnableStore();
    void DisableStore();
    void EnableQuitpanel();
    void DisableQuitpanel();
    void EnableEnvironmentpanel();
    void DisableEnvironmentpanel();
    void EnableMissionCompletepanel();
    void DisableMissionCompletepanel();
    void EnableBikeUpgradepanel();
    void DisableBikeUpgradepanel();
    void EnableCareerModepanel();
    void DisableCareerModepanel();
    void EnableBrakingpanel();
    void DisableBrakingpanel();
    void EnableTorquepanel();
    void DisableTorquepanel();
    void EnableHandlingpanel();
    void DisableHandlingpanel();
    void EnableSpeedpanel();
    void DisableSpeedpanel();
    void Enablegallary();
    void Disablegallary();
    void EnableControlPanel();
    void DisableControlPanel();

    // --- choices and launch ----------------------------------------------------------------
    void Environment1();
    void Environment2();
    void Environment3();
    void storeEnvironment();
    void Level1();
    void Level2();
    void Level3();
    void Level4();
    void Level5();
    void storeLevel();
    void Buttoncontrol();
    void DeviceControl();
    void LoadGameScene();
    void QuitApplication();
    void PlayAudio(engine::AudioSource* buttonAudio);

    // --- showroom --------------------------------------------------------------------------
    void ShowBike1();
    void ShowBike2();
    void ShowBike3();
    void ShowBike4();
    void ShowBike5();
    void CheckForLock(int index, const ObjectList& Array);
    void PurchaseBike();
    void UpgradeBike();
    void ConfirmUpgradeBike();
    void BikeSelection();

    // --- rider preview and profile ---------------------------------------------------------
    void ShowPlayer1();
    void ShowPlayer2();
    void ShowPlayer3();
    void ShowPlayer4();
    void ShowPlayer5();
    void PlayerCheckForLock(int index, const ObjectList& Array);
    void sprite1();
    void sprite2();
    void sprite3();
    void sprite4();
    void sprite5();
    void PlayerNameManager();

    // Working state, read by the scene's labels and by tests.
    int Coins() const { return coins_; }
    int UpgradePrice() const { return upgradePrice_; }
    int Environmentselect() const { return environmentSelect_; }
    int LevelSelect() const { return levelSelect_; }
    int check() const { return check_; }
    // Bike i = 1..5.
    int LevelCount(int bike) const;
    bool OnShow(int bike) const;

private:
    void ShowBike(int bike, const char* name);
    void ShowPlayer(int rider);
    void SetProfileSprite(int index);
    // The showroom lists of bike i = 1..5 (empty when the scene gave none).
    const ObjectList& GarageEntries(int bike) const;
    const ObjectList& PreviewEntries(int bike) const;
    // The bike on show (1..5), or 0.
    int BikeOnShow() const;
    void SetCoins(int coins);
    void Say(const std::string& message);

    std::array<bool, kBikeCount> onShow_{};      // bike1Upgrade .. bike5Upgrade
    std::array<int, kBikeCount> levelCount_{};   // bike1LevelCount .. bike5LevelCount
    std::array<int, kBikeCount> oldestEntry_{};  // p, p1, p2, p3, p4
    int check_ = 0;
    int coins_ = 0;
    int upgradePrice_ = 50;
    int environmentSelect_ = 0;
    int levelSelect_ = 0;
};
