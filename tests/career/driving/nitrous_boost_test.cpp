// The career bike's nitrous and the level controller: when a boost runs, what it raises and
// drains each physics step, how the chase camera eases, the gauge, the blow-off at its end,
// the booster flame with its own threshold, and pickups capped at a full reserve.
#include "career/driving/LevelScene.h"

using namespace level_test;

namespace {

// Tests set the bike's inputs and reserve as plain fields, then tick the engine. The boost is
// checked with fixed steps of 0.02 s, where its drain and the camera easing are exact per step,
// and the flame with rendered frames.
class NitrousBoostTest : public LevelTest {
protected:
    // The bike held still (the ride is not under test), with its boost and exhaust sounds.
    BikePhysicsController& ParkedBike() {
        BikePhysicsController& bike = Bike();
        bike.gameObject().GetComponent<RigidBody>()->isKinematic = true;
        SceneObject& exhaust = bike.gameObject().CreateChild("Exhaust");
        // Two sources sit on the same object so that each can be read alone: the boost shows
        // through isPlaying, the blow-off through the count of one-shots on the other.
        boost = &exhaust.AddComponent<AudioSource>();
        boost->playOnAwake = false;
        boost->clip = AudioClip::Make("boost", 2.0f);
        pops = &exhaust.AddComponent<AudioSource>();
        pops->playOnAwake = false;
        bike.boostSound = Ref<AudioSource>(boost);
        bike.exhaustSound = Ref<AudioSource>(pops);
        bike.blowOffClips = {AudioClip::Make("pop-a", 0.5f), AudioClip::Make("pop-b", 0.5f)};
        SceneObject& flame = exhaust.CreateChild("Flame");
        flame.SetActive(false);
        bike.boosterFlame = Ref<SceneObject>(&flame);
        return bike;
    }
    // Both stay null until ParkedBike has run, and they point at components held by the scene's
    // bike, so they are valid only while that bike exists.
    AudioSource* boost = nullptr;
    AudioSource* pops = nullptr;
};

TEST_F(NitrousBoostTest, ABoostNeedsBoostAndThrottleAtLeastPointEightAndAReserveAboveFive) {
    struct Case {
        float boostIn, throttle, reserve;
        bool runs;
    };
    // Both inputs count from 0.8 inclusive, while the reserve must be strictly above 5: 5.01 runs
    // and 5.0 does not. Each failing row but the last breaks a single condition, so it shows which
    // one stopped the boost.
    const Case cases[] = {
        {0.8f, 0.8f, 50.0f, true},   {1.0f, 1.0f, 5.01f, true}, {0.79f, 1.0f, 50.0f, false},
        {1.0f, 0.79f, 50.0f, false}, {1.0f, 1.0f, 5.0f, false}, {0.0f, 0.0f, 100.0f, false},
    };
    Level();
    BikePhysicsController& bike = ParkedBike();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.boostIn) + " " + std::to_string(c.throttle) + " " +
                     std::to_string(c.reserve));
        bike.boostInput = 0.0f;
        Steps(1);  // any boost of the previous case ends
        // The reserve is written after the idle step, so whatever the previous case drained does
        // not reach this one.
        bike.nitrous = c.reserve;
        bike.boostInput = c.boostIn;
        bike.throttleInput = c.throttle;
        Steps(1);
        EXPECT_EQ(bike.boosting(), c.runs);
        EXPECT_EQ(boost->isPlaying(), c.runs);
    }
}

// The boost adds 20 to the top speed and 3 to the camera target, once at its start, and takes both
// back at its end. The numbers below follow one boost of 50 steps and its release.
TEST_F(NitrousBoostTest, ABoostRaisesTheSpeedAndCameraTargetDrainsTheReserveAndEndsWithABlowOff) {
    RaceStartupScript& level = Level();
    BikePhysicsController& bike = ParkedBike();
    bike.maxSpeed = 90.0f;
    bike.nitrousConsumption = 10.0f;
    level.TPSDistance = 6.0f;
    camera->distance = 6.0f;
    Steps(1);  // the level starts: gauge full

    bike.throttleInput = 1.0f;
    bike.boostInput = 1.0f;
    Steps(1);
    EXPECT_TRUE(boost->isPlaying());
    EXPECT_FLOAT_EQ(bike.maxSpeed, 110.0f);
    EXPECT_FLOAT_EQ(level.TPSDistance, 9.0f);
    // One step drains 10 × 0.02 = 0.2, which leaves 99.8.
    EXPECT_FLOAT_EQ(bike.nitrous, 100.0f - 10.0f * 0.02f);
    // The camera closes 8% of the gap in a step: from 6 toward 9 that is 0.24, giving 6.24.
    EXPECT_FLOAT_EQ(camera->distance, 6.0f + 3.0f * 0.08f) << "eases toward the raised target";
    EXPECT_FLOAT_EQ(gauge->value(), bike.nitrous);
    Steps(49);
    EXPECT_NEAR(bike.nitrous, 90.0f, 1e-3f) << "a second of boost at 10 a second";
    EXPECT_FLOAT_EQ(bike.maxSpeed, 110.0f) << "raised once per boost";
    // After 50 steps the gap has shrunk to 3 × 0.92^50, about 0.05, so the camera is near 8.95 and
    // still short of 9.
    EXPECT_LT(camera->distance, 9.0f);
    EXPECT_GT(camera->distance, 8.9f);

    bike.boostInput = 0.0f;
    // Taken before the step because the easing works from the previous distance. The way back
    // closes only 5% of the gap per step, against 8% on the way out.
    const float before = camera->distance;
    Steps(1);
    EXPECT_FALSE(boost->isPlaying());
    EXPECT_EQ(pops->oneShotsPlaying(), 1u) << "a blow-off";
    EXPECT_FLOAT_EQ(bike.maxSpeed, 90.0f);
    EXPECT_FLOAT_EQ(level.TPSDistance, 6.0f);
    EXPECT_FLOAT_EQ(camera->distance, before + (6.0f - before) * 0.05f) << "eases back";
    // The reserve is near 90, so a gauge that was still being refreshed would not stay at 42.
    gauge->SetValue(42.0f);
    Steps(5);
    EXPECT_FLOAT_EQ(gauge->value(), 42.0f) << "not updated without a boost";
    EXPECT_NEAR(bike.nitrous, 90.0f, 1e-3f) << "no refill by itself";
}

// The reserve is tested before the drain: 6 goes to 5.5, then to 5.0 with the boost still running.
// The third step finds 5.0, not above the threshold, and ends the boost without draining more. The
// top speed falls from 90 back to the bike's own 70.
TEST_F(NitrousBoostTest, TheBoostStopsWhenTheReserveIsSpent) {
    Level();
    BikePhysicsController& bike = ParkedBike();
    bike.nitrous = 6.0f;
    bike.nitrousConsumption = 25.0f;  // half a unit a step
    bike.throttleInput = bike.boostInput = 1.0f;
    Steps(2);
    EXPECT_TRUE(bike.boosting());
    EXPECT_FLOAT_EQ(bike.nitrous, 5.0f);
    Steps(1);
    EXPECT_FALSE(bike.boosting()) << "at 5 the boost ends";
    EXPECT_FLOAT_EQ(bike.nitrous, 5.0f);
    EXPECT_FLOAT_EQ(bike.maxSpeed, 70.0f);
}

TEST_F(NitrousBoostTest, TheFlameAndTurboIndicatorFollowTheBoostInputWhileTheEngineRuns) {
    RaceStartupScript& level = Level();
    BikePhysicsController& bike = ParkedBike();
    SceneObject& flame = *bike.boosterFlame.get();
    SceneObject& turbo = *level.TurboImage.get();
    bike.boostInput = 0.75f;  // below the boost's threshold, at the flame's
    // A frame of 1/60 s is shorter than a physics step, and the flame must still follow the input
    // within it. No throttle is set, because the flame does not ask for any.
    Frames(1);
    EXPECT_TRUE(flame.activeSelf());
    EXPECT_TRUE(turbo.activeSelf());
    EXPECT_FALSE(bike.boosting());
    bike.boostInput = 0.74f;
    Frames(1);
    EXPECT_FALSE(flame.activeSelf());
    EXPECT_FALSE(turbo.activeSelf());
    bike.boostInput = 1.0f;
    bike.nitrous = 5.0f;
    Frames(1);
    EXPECT_FALSE(flame.activeSelf()) << "no flame on an empty reserve";
    // Reserve and input would now light the flame, so its staying dark comes from controlEnabled
    // alone. The end of the test checks the opposite case, a lit flame that is not put out.
    bike.nitrous = 50.0f;
    bike.controlEnabled = false;
    Frames(1);
    EXPECT_FALSE(flame.activeSelf()) << "the engine is off: nothing changes";
    bike.controlEnabled = true;
    Frames(1);
    EXPECT_TRUE(flame.activeSelf());
    bike.controlEnabled = false;
    bike.boostInput = 0.0f;
    Frames(1);
    EXPECT_TRUE(flame.activeSelf()) << "stays as it was while the engine is off";
}

TEST_F(NitrousBoostTest, APickupAddsToTheReserveUpToFullAndShowsItOnTheGauge) {
    Level();
    BikePhysicsController& bike = ParkedBike();
    Steps(1);
    bike.nitrous = 30.0f;
    // Writing the field alone does not move the gauge; PickUpNitrous both adds to the reserve and
    // shows the result.
    bike.PickUpNitrous(20.0f);
    EXPECT_FLOAT_EQ(bike.nitrous, 50.0f);
    EXPECT_FLOAT_EQ(gauge->value(), 50.0f);
    bike.nitrous = 90.0f;
    bike.PickUpNitrous(20.0f);
    // The first pickup takes 90 to the cap of 100, and the second finds it full and changes
    // nothing.
    bike.PickUpNitrous(20.0f);
    EXPECT_FLOAT_EQ(bike.nitrous, 100.0f);
    EXPECT_FLOAT_EQ(gauge->value(), 100.0f);
    // AddNitrous returns the resulting reserve. NaN has to be caught explicitly, since comparisons
    // with it are false and it would spoil later sums. A large negative amount stops at 0.
    EXPECT_FLOAT_EQ(bike.AddNitrous(std::nanf("")), 100.0f) << "a bad amount changes nothing";
    EXPECT_FLOAT_EQ(bike.AddNitrous(-500.0f), 0.0f);
}

// Level() is not called, so there is no gauge, camera target or turbo indicator to reach. After
// three steps the top speed is 70 + 20 = 90, which also shows the raise is not repeated per step.
TEST_F(NitrousBoostTest, WithoutALevelControllerTheBoostStillRuns) {
    BikePhysicsController& bike = ParkedBike();
    bike.throttleInput = bike.boostInput = 1.0f;
    Steps(3);
    EXPECT_TRUE(bike.boosting());
    EXPECT_FLOAT_EQ(bike.maxSpeed, 90.0f);
    bike.PickUpNitrous(5.0f);  // no gauge to show it on
    EXPECT_LE(bike.nitrous, 100.0f);
}

}  // namespace
