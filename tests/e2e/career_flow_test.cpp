// The career loop end to end, as a player goes through it, with a fresh data folder and no
// window: splash, privacy notice, profile name and sign-up reward, garage, rider, level map,
// the first race driven by the computer to the end, and back to the map with the next level open
// and the race's coins in the balance. Every step presses the UI by object path.
#include <gtest/gtest.h>

#include "e2e/GameFlow.h"

#include <filesystem>
#include <functional>

#include "career/RiderOutfit.h"
#include "core/Keys.h"
#include "kit/PlayerControl.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/Input.h"
#include "platform/packages/AdPackage.h"
#include "platform/packages/AnalyticsClient.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Paths.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/UiDriver.h"
#include "race/DataLoader.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "scenes/SceneCatalog.h"

using namespace engine;

namespace {

class CareerFlow : public e2etest::GameFlow {};

TEST_F(CareerFlow, FromTheFirstStartThroughTheFirstRaceBackToTheMap) {
    // The first scene: splash, then the notice, which waits for the player.
    ASSERT_TRUE(engine->LoadNow(scenes::FirstSceneName()));
    ASSERT_TRUE(Until([&] { return ui.IsActive("PolicyCanvas/Privacy"); }, 7.0));
    EXPECT_FALSE(store->HasKey(Keys::FirstInstallGame));
    Press("PolicyCanvas/Privacy/AcceptButton");
    EXPECT_EQ(store->GetInt(Keys::FirstInstallGame), 1);
    ASSERT_TRUE(Until([&] { return InScene("MainMenuQuor"); }, 2.0));
    EXPECT_TRUE(ui.Exists("Services/ZbAds")) << "the ad controller came along";
    EXPECT_TRUE(ui.Exists("Services/AnalyticsEventsFirebase"));
    Seconds(0.2);

    // The profile, then the sign-up reward.
    ASSERT_TRUE(ui.IsActive("MenuCanvas/Profile"));
    ASSERT_TRUE(ui.Type("MenuCanvas/Profile/NameInput", "Rin"));
    Press("MenuCanvas/Profile/OkButton");
    ASSERT_TRUE(ui.IsActive("MenuCanvas/SignUpReward"));
    Press("MenuCanvas/SignUpReward/ClaimButton");
    EXPECT_EQ(ui.Text("MenuCanvas/TopBar/Coins"), "2000");

    // Garage, bike, rider, map.
    Press("MenuCanvas/Start/PlayButton");
    Seconds(0.2);
    Press("MenuCanvas/Garage/Tutorial/CloseButton");
    Press("MenuCanvas/Garage/Bikes/Bike0");
    Press("MenuCanvas/Garage/SelectButton");
    ASSERT_TRUE(ui.IsActive("MenuCanvas/Riders"));
    Seconds(0.5);
    Press("MenuCanvas/Riders/NextButton");
    ASSERT_TRUE(ui.IsActive("MenuCanvas/LevelMap"));
    Seconds(0.5);
    EXPECT_EQ(ui.Text("MenuCanvas/LevelMap/Levels/Level0/Progress"), "In Progress");
    Press("MenuCanvas/LevelMap/SelectButton");
    EXPECT_TRUE(ui.IsActive("MenuCanvas/Loading"));
    EXPECT_EQ(store->GetInt(Keys::CurrentLevel, -1), 0);
    ASSERT_TRUE(Until([&] { return InScene("GamePlay"); }, 2.0));

    // The race, driven by the computer to the end.
    const int reward = Kestrix::LevelTable()[0].reward;
    const bool over = Until(
        [&] {
            HandOverToComputer();
            auto* race = Kestrix::RaceManager::instance.get();
            return race && race->live._raceState == Kestrix::RaceState::Complete;
        },
        600.0);
    ASSERT_TRUE(over) << "the race did not end within ten minutes of game time";
    SceneObject* player = engine->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* rider = player->GetComponentInChildren<RiderOutfit>();
    ASSERT_NE(rider, nullptr) << "the chosen rider sits on the player's bike";
    EXPECT_EQ(rider->worn(), 0);
    ASSERT_EQ(player->GetComponent<Kestrix::Statistics>()->rank, 1)
        << "the first level is won on the first bike";
    EXPECT_EQ(store->GetInt(Keys::UnlockedLevel), 1);
    Seconds(1.0);
    Press("RaceCanvas/RaceCompletePanel/ExitButton");
    ASSERT_TRUE(Until([&] { return InScene("MainMenuQuor"); }, 5.0));
    Seconds(0.2);

    // MENU leads back to the map: the next level is open, the first completed, the reward in
    // the balance.
    ASSERT_TRUE(ui.IsActive("MenuCanvas/LevelMap"));
    Seconds(0.5);
    EXPECT_EQ(ui.Text("MenuCanvas/LevelMap/Levels/Level0/Progress"), "Completed");
    EXPECT_EQ(ui.Text("MenuCanvas/LevelMap/Levels/Level1/Progress"), "In Progress");
    EXPECT_EQ(ui.Text("MenuCanvas/LevelMap/Levels/Level2/Progress"), "Locked");
    EXPECT_TRUE(ui.IsInteractable("MenuCanvas/LevelMap/SelectButton"));
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), 2000 + reward);
    EXPECT_EQ(ui.Text("MenuCanvas/TopBar/Coins"), std::to_string(2000 + reward));
}

TEST_F(CareerFlow, ALaterStartSkipsTheNoticeAndOpensOnTheStartScreen) {
    store->SetInt(Keys::FirstInstallGame, 1);
    store->SetString(Keys::FirstInstall, "NO");
    store->SetString(Keys::PlayerName, "Rin");
    ASSERT_TRUE(engine->LoadNow(scenes::FirstSceneName()));
    ASSERT_TRUE(Until([&] { return InScene("MainMenuQuor"); }, 7.0));
    EXPECT_FALSE(ui.IsActive("PolicyCanvas/Privacy"));
    Seconds(0.2);
    EXPECT_TRUE(ui.IsActive("MenuCanvas/Start"));
    EXPECT_FALSE(ui.IsActive("MenuCanvas/Profile"));
    EXPECT_EQ(ui.Text("MenuCanvas/TopBar/PlayerName"), "Rin");
}

}  // namespace
