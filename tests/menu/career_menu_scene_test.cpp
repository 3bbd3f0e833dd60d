// The career menu as the game builds it ("MainMenuQuor"), driven through its buttons by object
// path: the first-run profile, every screen reachable and left again, the avatar choice, the
// sound toggles, the store's reward and the front ends it offers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/Keys.h"
#include "menu/QuorMenu.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/packages/AdPackage.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Paths.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDriver.h"
#include "scenes/CareerMenuScene.h"
#include "scenes/SceneCatalog.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

// Runs the career menu from the real scene catalogue and presses its controls by object path, as a
// player would. SetUp gives the test its own data folder, silent audio and a reset ad package,
// then registers the scenes; Open loads the menu and lets it start. Tests check three things
// against each other: the panels shown, the texts on screen and the values in the store. Most of
// the setup happens through the store, so values must be written before Open.
class CareerMenuSceneTest : public ::testing::Test,
                            protected testsupport::TempDataFolder,
                            protected testsupport::FreshGame {
protected:
    // The data folder is set and the audio and ads replaced before a scene is loaded, so that
    // nothing started by the menu touches real saves or a sound device.
    void SetUp() override {
        Paths::SetDataDir(dir.path().string());
        NullAudioBackend::Install();
        Ads::Reset();
        scenes::RegisterAllScenes(engine);
    }
    // Ads are process-wide, so they are reset on the way out as well, or a package left here would
    // reach the tests of another suite.
    void TearDown() override { Ads::Reset(); }
    void Open() {
        engine.LoadNow(scenes::kCareerMenuScene);
        Seconds(0.1);
    }
    void Seconds(double s) {
        for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) engine.Tick(1.0f / 60);
    }
    // A failed ASSERT leaves just this helper, not the test that called it, so the test carries on
    // and later checks may fail as well. The first failure, with the driver's error, is the one to
    // read.
    void Press(const std::string& path) { ASSERT_TRUE(ui.Press(path)) << ui.lastError(); }
    // Looked up afresh on each call, because a load replaces the menu object. It dereferences
    // without a check, so the menu scene must be open.
    QuorMenu& Menu() { return *engine.Find("QuorMenu")->GetComponent<QuorMenu>(); }
    // The screen panels shown, by name.
    std::vector<std::string> Shown() {
        // Returns the names in panel order. Comparing the whole list with one name also proves
        // that no second panel was left open.
        std::vector<std::string> out;
        for (auto& p : Menu().GamePanels)
            if (p->activeSelf()) out.push_back(p->name());
        return out;
    }
    using Names = std::vector<std::string>;

    ui::UiDriver ui;
};

// FirstInstall is not stored here, which is what brings up the profile screen. Confirming the name
// leads to the start screen with the reward over it, and claiming pays 2000 coins and stores "NO",
// so the second Open neither asks for a name nor offers the reward.
TEST_F(CareerMenuSceneTest, AFirstRunNamesTheProfileThenOffersTheSignUpRewardOnce) {
    Open();
    EXPECT_EQ(Shown(), Names{"Profile"});
    ASSERT_TRUE(ui.Type("MenuCanvas/Profile/NameInput", "Rin"));
    Press("MenuCanvas/Profile/OkButton");
    EXPECT_EQ(Shown(), Names{"Start"});
    EXPECT_TRUE(ui.IsActive("MenuCanvas/SignUpReward"));
    EXPECT_EQ(ui.Text("MenuCanvas/TopBar/PlayerName"), "Rin");
    Press("MenuCanvas/SignUpReward/ClaimButton");
    EXPECT_FALSE(ui.IsActive("MenuCanvas/SignUpReward"));
    EXPECT_EQ(ui.Text("MenuCanvas/TopBar/Coins"), "2000");
    EXPECT_EQ(store->GetString(Keys::FirstInstall), "NO");

    Open();  // the next visit starts on the start screen with the stored profile
    EXPECT_EQ(Shown(), Names{"Start"});
    EXPECT_EQ(ui.Text("MenuCanvas/TopBar/PlayerName"), "Rin");
    EXPECT_EQ(ui.Text("MenuCanvas/TopBar/Coins"), "2000");
    EXPECT_FALSE(ui.IsActive("MenuCanvas/SignUpReward"));
}

TEST_F(CareerMenuSceneTest, EveryScreenIsReachedFromTheStartScreenAndLeftAgain) {
    store->SetString(Keys::FirstInstall, "NO");
    Open();
    struct Case {
        const char* button;
        const char* screen;
        int number;
    };
    // The number is the screen's index in CurrentScreen. It does not follow the order of the
    // buttons: play opens the garage, which is 2, and the profile is 1.
    for (Case c : {Case{"PlayButton", "Garage", 2}, Case{"ProfileButton", "Profile", 1},
                   Case{"RidersButton", "Riders", 3}, Case{"StoreButton", "Store", 4},
                   Case{"SettingsButton", "Settings", 5}, Case{"LevelsButton", "LevelMap", 6}}) {
        Press(std::string("MenuCanvas/Start/") + c.button);
        EXPECT_EQ(Shown(), Names{c.screen}) << c.button;
        EXPECT_EQ(Menu().CurrentScreen, c.number) << c.button;
        // Thirty frames let whatever the screen starts on being shown run before it is left, so
        // BACK is tested on a settled screen.
        Seconds(0.5);
        Press(std::string("MenuCanvas/") + c.screen + "/BackButton");
        EXPECT_EQ(Shown(), Names{"Start"}) << c.screen;
    }
}

// Follows one player from the garage to the map, so each step depends on the one before. The
// tutorial flag is left unset, which is why the tutorial covers the garage and has to be closed
// first.
TEST_F(CareerMenuSceneTest, TheCareerPathRunsGarageThenRiderThenMap) {
    store->SetString(Keys::FirstInstall, "NO");
    Open();
    Press("MenuCanvas/Start/PlayButton");
    Seconds(0.2);
    EXPECT_TRUE(ui.IsActive("MenuCanvas/Garage/Tutorial"));  // the first visit
    Press("MenuCanvas/Garage/Tutorial/CloseButton");
    EXPECT_EQ(ui.Text("MenuCanvas/Garage/BikeName"), "Viper 125");
    EXPECT_EQ(ui.Text("MenuCanvas/Garage/SpeedText"), "Max 100Km/h");
    EXPECT_TRUE(ui.IsActive("Showroom/BikeStage/Bike0"));
    // A locked bike can be looked at but not chosen. The path then returns to bike 0, since the
    // select button would refuse bike 2.
    Press("MenuCanvas/Garage/Bikes/Bike2");
    EXPECT_EQ(ui.Text("MenuCanvas/Garage/LockStatus"), "Locked");
    EXPECT_FALSE(ui.IsInteractable("MenuCanvas/Garage/SelectButton"));
    Press("MenuCanvas/Garage/Bikes/Bike0");
    Press("MenuCanvas/Garage/SelectButton");
    // The fallback of -1 matters here: bike 0 is a valid choice, and a fallback of 0 would pass
    // even if nothing had been stored. The rider check below relies on the same.
    EXPECT_EQ(store->GetInt(Keys::CurrentBike, -1), 0);
    EXPECT_EQ(Shown(), Names{"Riders"});
    EXPECT_FALSE(ui.IsActive("Showroom"));  // the bikes go with their screen
    Seconds(0.5);
    EXPECT_TRUE(ui.IsActive("RiderStage/Rider0"));
    EXPECT_EQ(ui.Text("MenuCanvas/Riders/RiderName"), "Kai");
    Press("MenuCanvas/Riders/NextButton");
    EXPECT_EQ(store->GetInt(Keys::CurrentCharacter, -1), 0);
    EXPECT_EQ(Shown(), Names{"LevelMap"});
    Seconds(0.5);
    EXPECT_EQ(ui.Text("MenuCanvas/LevelMap/Levels/Level0/Progress"), "In Progress");
    EXPECT_EQ(ui.Text("MenuCanvas/LevelMap/Levels/Level1/Progress"), "Locked");
    EXPECT_TRUE(ui.IsInteractable("MenuCanvas/LevelMap/SelectButton"));
    // One step to the right centres level 1, which is locked on a new career, so the button must
    // turn off once the list has settled.
    Press("MenuCanvas/LevelMap/RightButton");
    Seconds(0.5);
    EXPECT_FALSE(ui.IsInteractable("MenuCanvas/LevelMap/SelectButton"));
}

TEST_F(CareerMenuSceneTest, TheAvatarChoiceChangesEveryPicture) {
    store->SetString(Keys::FirstInstall, "NO");
    Open();
    Press("MenuCanvas/Start/ProfileButton");
    Press("MenuCanvas/Profile/AvatarButton");
    EXPECT_TRUE(ui.IsActive("MenuCanvas/AvatarChoice"));
    Press("MenuCanvas/AvatarChoice/Avatar3");
    EXPECT_FALSE(ui.IsActive("MenuCanvas/AvatarChoice"));
    // The stored choice counts from 0 and the sprite names from 1, so choice 3 appears as
    // "avatar-4".
    EXPECT_EQ(store->GetInt(Keys::CurrentAvataar), 3);
    for (const char* path : {"MenuCanvas/TopBar/Avatar", "MenuCanvas/Profile/Avatar"})
        EXPECT_EQ(engine.Find(path)->GetComponent<ui::Image>()->sprite, "avatar-4") << path;
}

TEST_F(CareerMenuSceneTest, SettingsTogglesStartOnAndSwitchEachSettingAlone) {
    store->SetString(Keys::FirstInstall, "NO");
    Open();
    Press("MenuCanvas/Start/SettingsButton");
    Seconds(0.1);
    EXPECT_TRUE(ui.IsActive("MenuCanvas/Settings/SoundToggle/On"));
    EXPECT_TRUE(ui.IsActive("MenuCanvas/Settings/MusicToggle/On"));
    // On and Off are two objects of which the one for the current state is shown and pressed.
    // Pressing On therefore switches the sound off, and pressing Off brings it back.
    Press("MenuCanvas/Settings/SoundToggle/On");
    EXPECT_TRUE(ui.IsActive("MenuCanvas/Settings/SoundToggle/Off"));
    EXPECT_EQ(store->GetInt(Keys::SoundSetting, -1), 0);
    // Read with a fallback of -1, so this shows that music has a stored value of 1 and that the
    // sound toggle did not touch it.
    EXPECT_EQ(store->GetInt(Keys::MusicSetting, -1), 1);
    Press("MenuCanvas/Settings/SoundToggle/Off");
    EXPECT_EQ(store->GetInt(Keys::SoundSetting, -1), 1);
}

TEST_F(CareerMenuSceneTest, TheStoresRewardedAdPaysTwoHundred) {
    store->SetString(Keys::FirstInstall, "NO");
    store->SetInt(Keys::TotalCoins, 50);
    // The ad controller comes from the first scene and stays; a stand-in here.
    engine.LoadNow(scenes::FirstSceneName());
    Seconds(0.1);
    Open();
    Press("MenuCanvas/Start/StoreButton");
    Seconds(0.1);
    Press("MenuCanvas/Store/RewardButton");
    // The button is off from the press until the ad ends, which stops a second request while the
    // first is running.
    EXPECT_FALSE(ui.IsInteractable("MenuCanvas/Store/RewardButton"));
    // 360 frames outlast the 5 s ad by a second. The reward then adds to the stored coins, 50 +
    // 200 = 250, and the top bar must show the same sum.
    Seconds(6);  // the shipped settings: a 5 s ad that completes
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), 250);
    EXPECT_EQ(ui.Text("MenuCanvas/TopBar/Coins"), "250");
    EXPECT_TRUE(ui.IsInteractable("MenuCanvas/Store/RewardButton"));
}

TEST_F(CareerMenuSceneTest, TheOtherFrontEndsAreOfferedOnlyOnceTheyExist) {
    store->SetString(Keys::FirstInstall, "NO");
    Open();
    // Both front ends are part of the game now.
    ASSERT_TRUE(ui.Exists("MenuCanvas/Start/FreeRideButton"));
    EXPECT_TRUE(ui.Exists("MenuCanvas/Start/RaceKitButton"));
    Press("MenuCanvas/Start/FreeRideButton");
    // The press asks for the scene and the frames let the load take place before the active scene
    // is read.
    Seconds(0.1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
}

}  // namespace
