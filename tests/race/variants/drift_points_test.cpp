// The drift scorer on a car sliding at speed: points per second of drift, the multiplier, the
// bank after the pause, the loss in a collision, the wrong way, the finish, and bikes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/NumberFormat.h"
#include "kit/VehicleController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"
#include "race/DriftPointController.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"
#include "support/FreshGame.h"

namespace {

using namespace engine;
using Kestrix::DriftPointController;

// Runs the drift scorer on a gravity-free body with a set velocity, so that points depend on time,
// speed and race state alone. Setup builds a drift race, its status text and the car, then ticks
// once before the race is marked as running. Tests feed the drifting flag frame by frame and read
// the current points, the banked total and the text. The expected totals rest on 500 points per
// second, banked after a pause of about three seconds.
class DriftPointsTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        InstallPhysics(engine);
        Scene& scene = engine.CreateEmptyScene("DriftTest");
        SceneObject& managerObj = scene.CreateObject("RaceManager");
        race = &managerObj.AddComponent<Kestrix::RaceManager>();
        race->settings._raceType = Kestrix::RaceType::Drift;
        SceneObject& canvas = scene.CreateObject("RaceCanvas");
        auto& ui = canvas.AddComponent<Kestrix::RaceUI>();
        status = &canvas.CreateChild("DriftStatus").AddComponent<ui::Text>();
        ui.driftUI.driftStatus = Ref<ui::Text>(status);
        SceneObject& car = scene.CreateObject("Car");
        body = &car.AddComponent<RigidBody>();
        body->useGravity = false;
        scorer = &car.AddComponent<DriftPointController>();
        engine.Tick(kFrame60);
        race->live._raceState = Kestrix::RaceState::Racing;
        body->setVelocity(Vec3(0, 0, 20));  // 20 m/s, about 45 mph
    }
    void TearDown() override { Log::SetEchoToStderr(true); }
    void Run(float seconds, float frame, bool drifting) {
        // Rounded, not truncated: a quotient such as 119.99 would otherwise lose a frame and with
        // it some points.
        const int frames = int(std::lround(seconds / frame));
        for (int k = 0; k < frames; ++k) {
            // Written before each tick, so every frame of the run starts with the same flag
            // whatever the previous tick did to it.
            scorer->drifting = drifting;
            engine.Tick(frame);
        }
    }
    static constexpr float kFrame60 = 1.0f / 60.0f;
    Kestrix::RaceManager* race = nullptr;
    RigidBody* body = nullptr;
    DriftPointController* scorer = nullptr;
    ui::Text* status = nullptr;
};

TEST_F(DriftPointsTest, TwoSecondsBankAThousandPointsThreeSecondsLaterAtEveryFrameRate) {
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        // The same scorer serves all three frame rates, so each round measures its gain from the
        // total it starts with.
        const float total = scorer->totalDriftPoints;
        Run(2.0f, 1.0f / fps, true);
        EXPECT_EQ(scorer->driftMultiplier, 1);
        // The two idle runs bracket the pause: nothing is banked after 2.9 s, everything after 3.1
        // s.
        Run(2.9f, 1.0f / fps, false);
        EXPECT_EQ(scorer->totalDriftPoints, total) << "banked before the pause was over";
        Run(0.2f, 1.0f / fps, false);
        EXPECT_EQ(scorer->totalDriftPoints - total, 1000.0f);
        EXPECT_FLOAT_EQ(scorer->currentDriftPoints, 0.0f);
    }
}

TEST_F(DriftPointsTest, ATwelveSecondDriftBanksItsPointsTimesThreeAndSaysSo) {
    Run(12.0f, kFrame60, true);
    EXPECT_EQ(scorer->driftMultiplier, 3);
    Run(3.2f, kFrame60, false);
    // 12 s at 500 points per second is 6000, times the multiplier of 3. The best drift also holds
    // the multiplied value.
    EXPECT_EQ(scorer->totalDriftPoints, 18000.0f);
    EXPECT_EQ(scorer->bestDrift, 18000.0f);
    // The tolerance is slightly more than one frame of 1/60 s.
    EXPECT_NEAR(scorer->longestDrift, 12.0f, 0.02f);
    EXPECT_EQ(status->text, "+ " + core::FormatN0(18000));
}

TEST_F(DriftPointsTest, ACollisionLosesTheWholeDriftAndASecondOneWithinASecondIsIgnored) {
    // Builds about 2000 points, all of which the hit must remove.
    Run(4.0f, kFrame60, true);
    Collision hit;
    hit.relativeVelocity = Vec3(6, 0, 0);
    scorer->OnCollisionEnter(hit);
    EXPECT_EQ(status->text, "Drift Failed!");
    EXPECT_EQ(scorer->currentDriftPoints, 0.0f);
    // Half a second of new drift gives 250 points and keeps the second hit inside the one-second
    // window.
    Run(0.5f, kFrame60, true);
    const float building = scorer->currentDriftPoints;
    scorer->OnCollisionEnter(hit);  // within the second after the first: ignored
    EXPECT_EQ(scorer->currentDriftPoints, building);
    Run(3.2f, kFrame60, false);
    EXPECT_EQ(scorer->totalDriftPoints, 250.0f);  // only the half second after the crash
}

TEST_F(DriftPointsTest, SlidingTooSlowlyOrTheWrongWayScoresNothing) {
    body->setVelocity(Vec3(0, 0, 4));  // 9 mph, under the 10 needed
    Run(2.0f, kFrame60, true);
    EXPECT_EQ(scorer->currentDriftPoints, 0.0f);
    body->setVelocity(Vec3(0, 0, 20));
    // The scorer is already running when the statistics are added, so the reference is set by
    // hand.
    auto& stats = scorer->gameObject().AddComponent<Kestrix::Statistics>();
    scorer->stats = Ref<Kestrix::Statistics>(&stats);
    stats.setEnabled(false);  // held going the wrong way, as its heading check would find
    stats.goingWrongway = true;
    // Speed is back at 20 m/s, so only the wrong-way flag can hold the points at zero.
    Run(2.0f, kFrame60, true);
    EXPECT_EQ(scorer->currentDriftPoints, 0.0f);
}

TEST_F(DriftPointsTest, TheFinishBanksTheDriftInProgressOnce) {
    auto& stats = scorer->gameObject().AddComponent<Kestrix::Statistics>();
    scorer->stats = Ref<Kestrix::Statistics>(&stats);
    Run(1.0f, kFrame60, true);
    stats.finishedRace = true;
    // The car goes on drifting after the finish. The total must stay at the 500 points of the
    // first second, not grow to 750, and is banked without the usual pause.
    Run(0.5f, kFrame60, true);
    EXPECT_EQ(scorer->totalDriftPoints, 500.0f);
    EXPECT_TRUE(scorer->countedFinalDrift);
}

TEST_F(DriftPointsTest, OnAMotorbikeTheScorerSwitchesItselfOff) {
    SceneObject& bike = engine.activeScene()->CreateObject("Bike");
    bike.AddComponent<Kestrix::Motorbike_Controller>();
    // The motorbike controller is added first, and no tick follows, so the scorer must find it and
    // disable itself while being added.
    auto& off = bike.AddComponent<DriftPointController>();
    EXPECT_FALSE(off.enabled());
}

}  // namespace
