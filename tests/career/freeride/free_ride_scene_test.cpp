// The free-ride game scene "Completeplayer" as the game builds it: which level and bike the
// stored choices open (and what an unusable choice falls back to), the start placement, the
// computer riding each level's loop with each bike, pause, restart and the way back.
#include <gtest/gtest.h>

#include <cmath>

#include "career/BikeHandling.h"
#include "career/FreeRideAutopilot.h"
#include "career/FreeRideOdometer.h"
#include "core/Keys.h"
#include "kit/MobileControlManager.h"
#include "kit/TouchControls.h"
#include "kit/VehicleController.h"
#include "menu/FreeRideTestScene.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/packages/RideModel.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Math.h"
#include "platform/ui/Slider.h"
#include "scenes/BackKey.h"
#include "scenes/FreeRideLevels.h"
#include "scenes/FreeRideParts.h"
#include "scenes/TrackMeshes.h"

using namespace engine;
using freeridetest::FreeRideScene;
using Kestrix::HoldButton;
using Kestrix::TouchControls;

namespace {

// Drives the free-ride scene through what a player can reach: choices in the preference store,
// on-screen buttons and the back key. A test first writes the stored choices, then loads the
// scene, and then reads the results from the live objects that Controller() and eng hand out. The
// store and the engine last for a whole test, so a later load in the same test starts from what
// earlier ones left behind. Controller() is fetched again after each load, because the objects of
// the previous scene are replaced.
class FreeRide : public FreeRideScene {
protected:
    // Only writes the two store keys and leaves a loaded scene as it is, so it has to come before
    // the load that should obey it. Values are not range-checked here.
    void Choose(int level, int bike) {
        store->SetInt(Keys::selectedLevel, level);
        store->SetInt(Keys::selectedBike, bike);
    }
    // The bikes and levels shown, as indices.
    std::vector<int> ShownOf(const std::vector<MainMenuController::ObjectRef>& list) {
        // Collects indices instead of a count, so one comparison with {k} proves both that k is
        // shown and that nothing else is. Empty references are skipped and count as not shown.
        std::vector<int> out;
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k] && list[k]->activeSelf()) out.push_back(int(k));
        return out;
    }
    // The index is not checked: k must be a valid level index, since a negative one turns into a
    // huge size_t.
    const scenes::FreeRideLevel& Level(int k) { return *scenes::FreeRideLevels()[size_t(k)]; }
};

TEST_F(FreeRide, AFreshInstallRidesTheFirstBikeOnTheFirstLevel) {
    // The capture has to exist before the load, since the control line is logged while the scene
    // starts. Its odd capitals are part of the text being matched.
    LogCapture log;
    Load("Completeplayer");
    MainMenuController& c = Controller();
    EXPECT_TRUE(log.Contains("cONTROL :0"));
    EXPECT_TRUE(c.Environments[0]->activeSelf());
    EXPECT_EQ(ShownOf(c.Levels), std::vector<int>{0});
    // Level 0 places and shows the bike too, so a fresh install has something to ride.
    EXPECT_EQ(ShownOf(c.Bikes), std::vector<int>{0});
    EXPECT_TRUE(Shown("GamePlayCanvas"));
    EXPECT_TRUE(Shown("GamePlayCanvas/ControlButtons"));
    EXPECT_FALSE(Shown("PauseCanvas"));
}

// Every level with every bike: the level alone shown, the bike alone shown, at the level's
// start placement with its rotation, whatever the frame time.
TEST_F(FreeRide, EachLevelPutsEachBikeAtItsStartPlacement) {
    // All 25 pairs are loaded one after another in the same game, so each load must also put away
    // the previous choice: going from level 0 with bike 4 to level 1 with bike 0 changes both
    // lists.
    for (int level = 0; level < 5; ++level) {
        for (int bike = 0; bike < 5; ++bike) {
            SCOPED_TRACE("level " + std::to_string(level) + " bike " + std::to_string(bike));
            Choose(level, bike);
            ASSERT_TRUE(eng->LoadNow("Completeplayer"));
            MainMenuController& c = Controller();
            EXPECT_EQ(ShownOf(c.Levels), std::vector<int>{level});
            EXPECT_EQ(ShownOf(c.Bikes), std::vector<int>{bike});
            // No time is stepped between the load and these checks, so the bike is read where the
            // load put it, before riding or settling can move it.
            const Transform& at = c.Bikes[size_t(bike)]->transform();
            const scenes::TrackPlacement& start = Level(level).start;
            EXPECT_NEAR(at.position().x, start.position.x, 1e-3);
            EXPECT_NEAR(at.position().y, start.position.y, 1e-3);
            EXPECT_NEAR(at.position().z, start.position.z, 1e-3);
            const float yaw = at.eulerAngles().y;
            // Angles that differ by whole turns are the same heading. The remainder folds the
            // difference into -180 to 180, so a yaw of 359.99 against a start of 0 gives -0.01 and
            // passes, where a plain subtraction would give 359.99.
            EXPECT_NEAR(std::remainder(yaw - start.yaw, 360.0f), 0.0f, 0.05f);
            // The tag lookup must lead to the ridden bike, not to one of the hidden ones.
            EXPECT_EQ(eng->FindWithTag("Player"), c.Bikes[size_t(bike)].get());
        }
    }
}

// The solid road of every level lies where it is drawn, with the level's heights and banks;
// the land beside it is the embankments and the plain, slowing a bike beside a walled road and
// ridden like the road on an open area.
TEST_F(FreeRide, TheSolidRoadAndLandFollowTheLevelsHeights) {
    int raised = 0;
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Choose(level, 0);
        ASSERT_TRUE(eng->LoadNow("Completeplayer"));
        const SceneObject* solids = Controller().Levels[size_t(level)]->Find("Solids");
        ASSERT_NE(solids, nullptr);
        const auto* road = solids->Find("Road")->GetComponent<MeshCollider>();
        // At least 101 vertices means the loop below, taking every third one, checks 34 or more.
        // Without this bound an empty mesh would pass unnoticed.
        ASSERT_TRUE(road && road->vertices().size() > 100);
        const scenes::CentreLine line = scenes::SampleCentreLine(Level(level).track, 1.0f);
        float highest = -1e30f;
        // Every third vertex is enough and keeps the cost down, since each one is compared with
        // every sample of the centre line.
        for (size_t v = 0; v < road->vertices().size(); v += 3) {
            const Vec3 p = road->vertices()[v];
            // Linear search for the centre-line sample nearest to the vertex, in all three
            // dimensions. On a tie the earlier sample stays, because the comparison is strict.
            size_t i = 0;
            for (size_t j = 1; j < line.size(); ++j)
                if (glm::distance(line.position[j], p) < glm::distance(line.position[i], p)) i = j;
            // Projecting onto the sample's right vector gives a signed sideways offset: with right
            // = (1, 0, 0), a vertex 3 units toward +x gives 3 and one on the other side gives -3.
            // The sign matters on a bank, where one edge is higher than the other.
            const float lateral = glm::dot(p - line.position[i], line.right[i]);
            ASSERT_NEAR(p.y, line.Surface(i, lateral).y, 0.05f) << "road vertex " << v;
            highest = std::max(highest, p.y);
        }
        // The comparison adds 0 or 1, so this counts levels whose road climbs above 2 units, not
        // vertices.
        raised += highest > 2.0f;
        const bool open = Level(level).openArea;
        for (const char* land : {"Verges", "Embankments", "Ground"}) {
            const SceneObject* obj = solids->Find(land);
            ASSERT_NE(obj, nullptr) << land;
            // An equality of two flags checks both directions: each of the three land pieces
            // carries the penalty tag on a walled level, and none of them does on an open area.
            EXPECT_EQ(obj->CompareTag(kPenaltySurfaceTag), !open) << land;
        }
        EXPECT_EQ(solids->Find("Walls") != nullptr, !open);
    }
    // Guards the height comparison above, which a set of entirely flat levels would also satisfy:
    // at least three of the five must really rise.
    EXPECT_GE(raised, 3);
}

// Each bike rides with the showroom's stats: its top speed, and its braking, handling and
// torque scaling the ride as the career garage's bars do.
TEST_F(FreeRide, EachBikeRidesWithItsShowroomStats) {
    const auto bikes = scenes::freeride::Bikes();
    // Default settings serve as the baseline, so the expected values are default times scale and
    // stay right when the defaults are retuned.
    const engine::RideSettings plain;
    for (int bike = 0; bike < 5; ++bike) {
        SCOPED_TRACE(bike);
        Choose(0, bike);
        ASSERT_TRUE(eng->LoadNow("Completeplayer"));
        const auto* physics = Controller().RiddenBike()->GetComponent<BikePhysicsController>();
        const auto& b = bikes[size_t(bike)];
        // Top speed is the showroom number itself, unscaled, while the other three stats act as
        // multipliers on the baseline.
        EXPECT_EQ(physics->maxSpeed, float(b.speed));
        EXPECT_FLOAT_EQ(physics->ride.settings.grip, plain.grip * BikeHandling::Scale(b.handling));
        EXPECT_FLOAT_EQ(physics->ride.settings.brakeDeceleration,
                        plain.brakeDeceleration * BikeHandling::Scale(b.braking));
        EXPECT_FLOAT_EQ(physics->ride.settings.acceleration,
                        plain.acceleration * BikeHandling::Scale(b.torque));
    }
}

TEST_F(FreeRide, UnusableChoicesFallBackToTheFirstWithAWarning) {
    struct Case {
        const char* key;
        int value;
        const char* warning;
    };
    // Covers both ends of the range: bike 5 is one past the last index, level 9 is well past it,
    // and the negative values lie below it. Each case spoils a single key.
    const Case cases[] = {
        {"selectedEnvironment", 2,
         "FREERIDE: environment 2 opens nothing in this scene; environment 0 is used"},
        {"selectedEnvironment", -1,
         "FREERIDE: environment -1 opens nothing in this scene; environment 0 is used"},
        {"selectedBike", 5, "FREERIDE: the stored bike 5 is not in this scene; bike 0 is used"},
        {"selectedLevel", 9, "FREERIDE: the stored level 9 is not in this scene; level 0 is used"},
        {"selectedLevel", -3,
         "FREERIDE: the stored level -3 is not in this scene; level 0 is used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // The store outlives each round, so all three keys go back to 0 first. Otherwise the bike
        // 5 of one case would still be stored when level 9 is tried, and two choices would be
        // falling back at once.
        for (std::string_view key :
             {Keys::selectedEnvironment, Keys::selectedBike, Keys::selectedLevel})
            store->SetInt(key, 0);
        store->SetInt(c.key, c.value);
        LogCapture log;
        ASSERT_TRUE(eng->LoadNow("Completeplayer"));
        // Exactly one warning is expected for each load. The capture is created anew in every
        // round, so earlier cases do not add to the count.
        EXPECT_EQ(log.Count(c.warning), 1u);
        EXPECT_EQ(ShownOf(Controller().Levels), std::vector<int>{0});
        EXPECT_EQ(ShownOf(Controller().Bikes), std::vector<int>{0});
    }
}

// The computer rides each level's loop with the slowest and the fastest bike for 30 s: it gets
// round, never falls off the level's ground, and stays near the loop.
TEST_F(FreeRide, TheComputerRidesEachLevelsLoopWithoutLeavingIt) {
    for (int level = 0; level < 5; ++level) {
        for (int bike : {0, 4}) {
            SCOPED_TRACE("level " + std::to_string(level) + " bike " + std::to_string(bike));
            Choose(level, bike);
            Load("Completeplayer");
            SceneObject* ridden = Controller().RiddenBike();
            ASSERT_NE(ridden, nullptr);
            ridden->GetComponent<FreeRideAutopilot>()->Engage();
            const scenes::CentreLine line = scenes::SampleCentreLine(Level(level).track.nodes);
            float widest = 0.0f;
            // The position is sampled after each second of riding and the largest distance from
            // the line is kept, so a bike that strays and returns is still caught, not only one
            // that ends far away.
            for (int s = 0; s < 30; ++s) {
                Seconds(1.0);
                widest =
                    std::max(widest, scenes::DistanceToLine(line, ridden->transform().position()));
            }
            const auto* odo = ridden->GetComponent<FreeRideOdometer>();
            // More than 500 in 30 s is an average of over 16.6 per second, which a bike stuck
            // against a wall or circling on the spot near the line would not reach.
            EXPECT_GT(odo->distance, 500.0);
            EXPECT_GT(odo->lowest, -0.5f) << "fell off the ground";
            // Half the road width reaches the road's edge and 6 units more are allowed beyond it:
            // a road 10 wide permits 11 from the centre line.
            EXPECT_LT(widest, 0.5f * Level(level).track.roadWidth + 6.0f);
            EXPECT_GT(odo->topSpeed, 60.0f);
        }
    }
}

TEST_F(FreeRide, PauseStopsTheRideAndRestartResumesAtNormalSpeed) {
    // Neither choice is the default 0, so a restart that lost the stored level would show up as
    // level 0 below.
    Choose(2, 1);
    Load("Completeplayer");
    Controller().RiddenBike()->GetComponent<FreeRideAutopilot>()->Engage();
    Seconds(3.0);
    Press("GamePlayCanvas/PauseButton");
    EXPECT_TRUE(Shown("PauseCanvas"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Taken after the pause. Frames keep running in the second that follows, but at time scale 0
    // the bike must not move at all, hence the exact comparison.
    const Vec3 at = Controller().RiddenBike()->transform().position();
    Seconds(1.0);
    EXPECT_EQ(Controller().RiddenBike()->transform().position(), at);
    Press("PauseCanvas/RestartButton");
    // Gives the restart some frames to take effect, which is also why the bike is allowed to be up
    // to 2 units from its start.
    Seconds(0.1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("PauseCanvas"));
    EXPECT_EQ(ShownOf(Controller().Levels), std::vector<int>{2});
    const scenes::TrackPlacement& start = Level(2).start;
    EXPECT_LT(glm::distance(Controller().RiddenBike()->transform().position(), start.position),
              2.0f);
}

TEST_F(FreeRide, ThePauseMenuReachesEveryCanvasAndTheBackKeyLeavesEach) {
    Load("Completeplayer");
    auto* back = eng->Find("BackKey")->GetComponent<scenes::BackKey>();
    ASSERT_TRUE(back->GoBack());  // while riding: pause
    EXPECT_TRUE(Shown("PauseCanvas"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The first four buttons sit on the pause menu and the last four on the upgrade canvas, which
    // must be open before they can be used.
    const std::pair<const char*, const char*> pages[] = {
        {"PauseCanvas/SteeringButton", "ControlCanvas"},
        {"PauseCanvas/UpgradeButton", "BikeUpgradeCanvas"},
        {"PauseCanvas/SettingsButton", "SettingCanvas"},
        {"PauseCanvas/StoreButton", "StoreCanvas"},
        {"BikeUpgradeCanvas/SpeedRow/MoreButton", "SpeedCanvas"},
        {"BikeUpgradeCanvas/BrakingRow/MoreButton", "BrakingCanvas"},
        {"BikeUpgradeCanvas/HandlingRow/MoreButton", "HandlingCanvas"},
        {"BikeUpgradeCanvas/TorqueRow/MoreButton", "TorqueCanvas"},
    };
    for (const auto& [button, canvas] : pages) {
        SCOPED_TRACE(canvas);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The upgrade canvas was left with the back key in its own round, so it is reopened
        // here and closed again at the end of the round, before the next button is tried.
        if (std::string(button).rfind("BikeUpgradeCanvas", 0) == 0)
            Controller().EnableBikeUpgradepanel();
        Press(button);
        EXPECT_TRUE(Shown(canvas));
        ASSERT_TRUE(back->GoBack());
        EXPECT_FALSE(Shown(canvas));
        if (std::string(button).rfind("BikeUpgradeCanvas", 0) == 0)
            Controller().DisableBikeUpgradepanel();
    }
    // Bike index 0 is labelled from one, as Bike1.
    EXPECT_EQ(ui.Text("BikeUpgradeCanvas/BikeName"), "Bike1  Viper 125");
    ASSERT_TRUE(back->GoBack());  // the pause menu: resume
    EXPECT_FALSE(Shown("PauseCanvas"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(FreeRide, TheSteeringChoiceShowsOrHidesTheSteeringButtons) {
    // The touch controls are reached through static calls, so a request left by an earlier test
    // could otherwise make the check below fail.
    TouchControls::ResetForTests();
    store->SetInt(Keys::Control, 2);
    Load("Completeplayer");
    Seconds(0.1);
    EXPECT_FALSE(Shown("GamePlayCanvas/ControlButtons")) << "tilt chosen in the menu";
    EXPECT_FALSE(TouchControls::requested()) << "the scene's own buttons stand in for them";
    // Stops the test here when there is no manager, because the next lines dereference it.
    ASSERT_TRUE(Kestrix::MobileControlManager::instance);
    EXPECT_EQ(Kestrix::MobileControlManager::instance->mode,
              Kestrix::MobileControlManager::Mode::Tilt);
    Controller().EnablePausepanel();
    Press("PauseCanvas/SteeringButton");
    Press("ControlCanvas/ButtonsButton");
    EXPECT_TRUE(Shown("GamePlayCanvas/ControlButtons"));
    EXPECT_FALSE(Shown("ControlCanvas"));
    Seconds(0.05);
    EXPECT_EQ(Kestrix::MobileControlManager::instance->mode,
              Kestrix::MobileControlManager::Mode::Touch);
    Controller().DeviceControl();
    EXPECT_FALSE(Shown("GamePlayCanvas/ControlButtons"));
}

// Held on-screen buttons ride the bike: gas pulls away, right steers right, brake stops it and,
// held on, backs it up.
TEST_F(FreeRide, TheSteeringButtonsRideTheBike) {
    store->SetInt(Keys::Control, 1);
    Load("Completeplayer");
    // Sends the pointer events straight to the button. A press stays held while time is stepped,
    // until the same name is passed with false, so several buttons can be down together.
    auto hold = [&](const char* name, bool down) {
        auto* b = eng->Find(std::string("GamePlayCanvas/ControlButtons/") + name)
                      ->GetComponent<HoldButton>();
        ui::PointerEvent e;
        if (down) b->OnPointerDown(e);
        else b->OnPointerUp(e);
    };
    auto* bike = Controller().RiddenBike()->GetComponent<Kestrix::Motorbike_Controller>();
    hold("Gas", true);
    Seconds(3.0);
    EXPECT_GT(bike->currentSpeed, 20.0f);
    EXPECT_NEAR(bike->steerInput, 0.0f, 1e-3f);
    hold("Right", true);
    Seconds(0.2);
    EXPECT_GT(bike->steerInput, 0.5f);
    hold("Right", false);
    hold("Gas", false);
    // Read after the gas is released but before another frame runs, so it is the speed at which
    // braking starts.
    const float moving = bike->currentSpeed;
    hold("Brake", true);
    Seconds(1.0);
    EXPECT_LT(bike->currentSpeed, moving - 30.0f);
    Seconds(3.0);
    // A negative speed means rolling backwards: after four seconds on the brake in all, the bike
    // has stopped and is reversing.
    EXPECT_LT(bike->currentSpeed, 0.0f);
}

TEST_F(FreeRide, TheHudShowsTheSpeedAndTheNitrousReserve) {
    Choose(0, 1);
    Load("Completeplayer");
    SceneObject* bike = Controller().RiddenBike();
    bike->GetComponent<FreeRideAutopilot>()->Engage();
    Seconds(5.0);
    auto* physics = bike->GetComponent<BikePhysicsController>();
    // Sets the reserve by hand to a value that is neither empty nor full, so a slider stuck at
    // either end fails. The short step lets the panel pick it up.
    physics->nitrous = 42.0f;
    Seconds(0.05);
    // The panel shows whole numbers without a sign: the cast drops the fraction, so both 57.9 and
    // -57.9 read 57.
    EXPECT_EQ(ui.Text("GamePlayCanvas/SpeedPanel/Speed"),
              std::to_string(int(std::abs(physics->currentSpeed))));
    EXPECT_GT(std::stoi(ui.Text("GamePlayCanvas/SpeedPanel/Speed")), 40);
    // Compared with the reserve as it is now, not with 42, since it may change during the step.
    EXPECT_NEAR(eng->Find("GamePlayCanvas/SpeedPanel/Nitrous")->GetComponent<ui::Slider>()->value(),
                physics->nitrous, 1.0f);
}

TEST_F(FreeRide, TheMenuButtonReturnsToTheFreeRideMenuAtNormalSpeed) {
    Load("Completeplayer");
    // Leaves from the pause on purpose: the time scale is global and would stay at 0 in the menu
    // if leaving did not restore it.
    Press("GamePlayCanvas/PauseButton");
    Press("PauseCanvas/MenuButton");
    Seconds(0.1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
