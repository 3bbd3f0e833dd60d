// The free ride end to end, as a player goes through it, with a fresh data folder and no
// window: from the career's start screen to the free-ride menu, the environment, level 3,
// steering by buttons, the showroom (Bike2 bought and chosen), the ride on level 3 with the
// computer riding for 20 s, pause, restart, and back to the free-ride menu. Every step presses
// the UI by object path.
#include <gtest/gtest.h>

#include "career/FreeRideAutopilot.h"
#include "career/FreeRideOdometer.h"
#include "core/Keys.h"
#include "menu/FreeRideTestScene.h"
#include "platform/packages/AdPackage.h"
#include "platform/packages/AnalyticsClient.h"
#include "scenes/FreeRideLevels.h"
#include "scenes/TrackMeshes.h"

using namespace engine;

namespace {

class FreeRideFlow : public freeridetest::FreeRideScene {
protected:
    void SetUp() override {
        FreeRideScene::SetUp();
        Ads::Reset();
        Analytics::Reset();
    }
    void TearDown() override {
        FreeRideScene::TearDown();
        Ads::Reset();
        Analytics::Reset();
    }
    bool InScene(const std::string& name) { return SceneManager::ActiveSceneName() == name; }
};

TEST_F(FreeRideFlow, FromTheCareerStartScreenToARideOnLevel3AndBack) {
    // The career menu of a player who has named the profile already.
    store->SetString(Keys::FirstInstall, "NO");
    Load("MainMenuQuor");
    Seconds(0.2);
    ASSERT_TRUE(Shown("MenuCanvas/Start"));
    Press("MenuCanvas/Start/FreeRideButton");
    ASSERT_TRUE(Until([&] { return InScene("MainMenu"); }, 2.0));
    Seconds(0.1);

    // Environment, level 3, steering by buttons.
    Press("MainMenuCanvas/PlayButton");
    Press("EnvironmentCanvas/Environment1");
    Press("EnvironmentCanvas/ConfirmButton");
    Press("CarrerModeCanvas/Level3");
    EXPECT_EQ(ui.Text("CarrerModeCanvas/Chosen"), "CHOSEN: SWITCHBACKS");
    Press("CarrerModeCanvas/ConfirmButton");
    Press("ControlCanvas/ButtonsButton");
    EXPECT_EQ(store->GetInt(Keys::selectedEnvironment, -1), 0);
    EXPECT_EQ(store->GetInt(Keys::selectedLevel, -1), 2);
    EXPECT_EQ(store->GetInt(Keys::Control, -1), 1);

    // The showroom: Bike2 is locked until bought, then chosen.
    ASSERT_TRUE(Shown("GarageCanvas"));
    EXPECT_TRUE(Shown("Showroom/BikeStage/Bike1")) << "the showroom opens on the first bike";
    Press("GarageCanvas/Bikes/Bike2");
    EXPECT_FALSE(Shown("GarageCanvas/SelectButton"));
    Press("GarageCanvas/PurchaseButton");
    EXPECT_EQ(ui.Text("TopBar/Strip/Coins"), "400");
    Press("GarageCanvas/SelectButton");
    EXPECT_EQ(store->GetInt(Keys::selectedBike, -1), 1);
    Press("GarageCanvas/PlayButton");
    EXPECT_TRUE(Shown("LoadingImage"));
    ASSERT_TRUE(Until([&] { return InScene("Completeplayer"); }, 2.0));
    Seconds(0.1);

    // Level 3 with Bike2 at its start placement, the steering buttons on the screen.
    const scenes::FreeRideLevel& level = *scenes::FreeRideLevels()[2];
    MainMenuController& c = Controller();
    ASSERT_TRUE(Shown("Environment1/Level3"));
    for (int other : {1, 2, 4, 5})
        EXPECT_FALSE(Shown("Environment1/Level" + std::to_string(other))) << other;
    SceneObject* bike = c.RiddenBike();
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->name(), "Bike2");
    EXPECT_LT(glm::distance(bike->transform().position(), level.start.position), 0.5f);
    EXPECT_EQ(ui.Text("GamePlayCanvas/LevelTitle"), "SWITCHBACKS");
    EXPECT_TRUE(Shown("GamePlayCanvas/ControlButtons"));

    // The computer rides for 20 s: round the loop, on the level's ground throughout.
    bike->GetComponent<FreeRideAutopilot>()->Engage();
    const scenes::CentreLine line = scenes::SampleCentreLine(level.track.nodes);
    for (int s = 0; s < 20; ++s) {
        Seconds(1.0);
        const Vec3 at = bike->transform().position();
        ASSERT_GT(at.y, -0.5f) << "fell off the level after " << s << " s";
        ASSERT_LT(scenes::DistanceToLine(line, at), 0.5f * level.track.roadWidth + 3.0f)
            << "off the road after " << s << " s";
    }
    EXPECT_GT(bike->GetComponent<FreeRideOdometer>()->distance, 250.0);
    EXPECT_GT(std::stoi(ui.Text("GamePlayCanvas/SpeedPanel/Speed")), 0);

    // Pause, restart: the same level and bike, back at the start, at normal speed.
    Press("GamePlayCanvas/PauseButton");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Press("PauseCanvas/RestartButton");
    ASSERT_TRUE(Until([&] { return Controller().RiddenBike() != nullptr; }, 1.0));
    Seconds(0.1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Controller().RiddenBike()->name(), "Bike2");
    EXPECT_LT(
        glm::distance(Controller().RiddenBike()->transform().position(), level.start.position),
        1.0f);
    const Vec3 before = Controller().RiddenBike()->transform().position();
    Controller().RiddenBike()->GetComponent<FreeRideAutopilot>()->Engage();
    Seconds(1.0);
    EXPECT_GT(glm::distance(Controller().RiddenBike()->transform().position(), before), 2.0f)
        << "the restarted ride runs";

    // And back to the free-ride menu.
    Press("GamePlayCanvas/PauseButton");
    Press("PauseCanvas/MenuButton");
    ASSERT_TRUE(Until([&] { return InScene("MainMenu"); }, 2.0));
    Seconds(0.1);
    EXPECT_TRUE(Shown("MainMenuCanvas"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ui.Text("TopBar/Strip/Coins"), "500") << "the showroom's coins last one visit";
}

}  // namespace
