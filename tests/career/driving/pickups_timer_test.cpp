// The checkpoint countdown clock, the checkpoint chain on the player's bike and the nitrous
// pickups, driven through their trigger volumes in a live scene.
#include "career/CheckPoints.h"
#include "career/NOSCreaterPoints.h"
#include "career/NOSPickUp.h"
#include "career/TimeCounter.h"
#include "career/driving/LevelScene.h"
#include "platform/ui/Text.h"

using namespace level_test;

namespace {

// Minutes do not roll over into hours, so 3725 s is 62 minutes and 5 seconds, and fractions are
// cut down: 59.9 gives 59. Below zero both parts round down separately: -0.5 / 60 and the
// remainder -0.5 each become -1, hence "-01:-01".
TEST(TimeFormatTest, WholeMinutesAndSecondsInAtLeastTwoDigits) {
    const std::pair<float, const char*> cases[] = {
        {75.0f, "01:15"},  {0.0f, "00:00"},     {3725.0f, "62:05"}, {59.9f, "00:59"},
        {600.0f, "10:00"}, {6000.0f, "100:00"}, {-0.5f, "-01:-01"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(TimeCounter::FormatTime(t), text) << t;
}

// The helpers build a clock, trigger volumes and a bike that moves only when Ride places it, so
// tests decide exactly which volumes are touched and when.
class PickupsTimerTest : public LevelTest {
protected:
    TimeCounter& Clock(float timeLeft, int laps = 3) {
        SceneObject& hud = scene->CreateObject("Clock");
        auto& clock = hud.AddComponent<TimeCounter>();
        clock.timeLeft = timeLeft;
        clock.Total_Lap = laps;
        auto label = [&](const char* name, const char* initial) {
            return Ref<ui::Text>(&hud.CreateChild(name).AddComponent<ui::Text>(initial));
        };
        // The starting text is no valid time, so a clock that failed to write its label would be
        // noticed.
        clock.text = label("Time", "scene text");
        clock.BesttimeText = label("Best", "");
        clock.TotalLapText = label("Laps", "");
        return clock;
    }
    // A trigger volume across the road at z.
    SceneObject& Gate(const std::string& name, float z, const char* tag) {
        SceneObject& obj = scene->CreateObject(name);
        obj.setTag(tag);
        obj.transform().setPosition(Vec3(0, 1.0f, z));
        auto& box = obj.AddComponent<BoxCollider>();
        box.isTrigger = true;
        // Centred at height 1, the box spans -1 to 3 in y, which takes in the bike's shell, and 10
        // to each side of the road's middle. It is 1 deep along the road.
        box.size = Vec3(20, 4, 1);
        return obj;
    }
    // Carries a held-still bike along the road, one physics step at a time.
    void Ride(SceneObject& bike, float toZ, float step = 0.5f) {
        // The ride goes on from where the bike stands and does nothing if it is already at toZ.
        // The step of 0.5 must stay small against the depth of a volume, or the bike could pass
        // over it between two physics steps. From 0 to 25 takes 50 steps, one second of game time.
        for (float z = bike.transform().position().z; z < toZ; z += step) {
            bike.transform().setPosition(Vec3(0, 0, z + step));
            Steps(1);
        }
    }
    SceneObject& HeldBike(const char* tag = "Player") {
        BikePhysicsController& bike = Bike();
        bike.gameObject().GetComponent<RigidBody>()->isKinematic = true;
        // Replaces the "Player" tag that Bike() gave, which is how a rival is made from the same
        // bike.
        bike.gameObject().setTag(tag);
        return bike.gameObject();
    }
};

TEST_F(PickupsTimerTest, TheClockStepsOncePerSecondToZeroThenOnlySaysGameOver) {
    TimeCounter& clock = Clock(60.0f);
    Frames(1);
    EXPECT_EQ(clock.text->text, "00:59") << "the first step shows at once";
    EXPECT_EQ(clock.TotalLapText->text, "/3");
    EXPECT_EQ(clock.BesttimeText->text, "00:00") << "nothing stores a best time";
    EXPECT_EQ(clock.StoreTime, 60.0f);
    EXPECT_TRUE(std::isinf(clock.besttime));
    // A step waits one second, the next starts on the frame after: a second and a frame apart.
    Frames(60 * 30);
    // Each count takes 61 frames, so 1800 frames hold 29 counts: 59 - 29 = 30.
    EXPECT_EQ(clock.text->text, "00:30");
    LogCapture log;
    // Zero is reached 59 × 61 = 3599 frames after the first one. These frames bring the total to
    // 3660, so some remain in which the message is logged.
    Frames(60 * 31);
    EXPECT_EQ(clock.text->text, "00:00");
    EXPECT_EQ(clock.timeLeft, 0.0f);
    const size_t over = log.Count("GAME OVER");
    EXPECT_GT(over, 0u);
    Frames(10);
    EXPECT_EQ(log.Count("GAME OVER"), over + 10) << "once a frame while it stays at zero";
    EXPECT_EQ(clock.text->text, "00:00");
    // The lap time runs on after the countdown has ended: all 3671 frames count, about 61.2 s.
    EXPECT_NEAR(clock.LapCompleteTime, 1.0f / 60 * (1 + 3660 + 10), 1e-2f);
}

TEST_F(PickupsTimerTest, APausedGameHoldsTheClock) {
    TimeCounter& clock = Clock(10.0f);
    Frames(1);
    ASSERT_EQ(clock.timeLeft, 9.0f);
    Time::setTimeScale(0.0f);
    // Ten seconds of frames at time scale 0 must not use up any of the one-second wait.
    Frames(600);
    EXPECT_EQ(clock.timeLeft, 9.0f);
    Time::setTimeScale(1.0f);
    // 60 frames finish the wait and one more makes the count.
    Frames(61);
    EXPECT_EQ(clock.timeLeft, 8.0f);
}

TEST_F(PickupsTimerTest, AClockStartingBetweenWholeSecondsStepsPastZeroAndStopsQuietly) {
    TimeCounter& clock = Clock(0.5f);
    LogCapture log;
    // The first frame takes 0.5 to -0.5. Three seconds leave room for two more counts, so the
    // unchanged value shows that counting stops below zero. The message depends on hitting exactly
    // zero, which this clock skips.
    Frames(60 * 3);
    EXPECT_EQ(clock.timeLeft, -0.5f);
    EXPECT_EQ(clock.text->text, "-01:-01");
    EXPECT_EQ(log.Count("GAME OVER"), 0u);
}

TEST_F(PickupsTimerTest, TheCheckpointChainShowsTheNextMarkerAndLoops) {
    SceneObject& bike = HeldBike();
    auto& chain = bike.AddComponent<CheckPoints>();
    std::vector<SceneObject*> markers;
    for (int k = 0; k < 3; ++k) {
        SceneObject& m =
            Gate("Marker" + std::to_string(k + 1), 20.0f + 20.0f * float(k), "CheckPoint");
        // Only the first marker may start active, because the chain switches on each next one as
        // the bike passes the one before.
        if (k > 0) m.SetActive(false);
        chain.CheckPointsArray.emplace_back(&m);
        markers.push_back(&m);
    }
    LogCapture log;
    Ride(bike, 25.0f);
    // Index is the marker to reach next and wraps to 0 after the third, while Count goes on adding
    // up the passes: 1 and 1 here, 0 and 3 after the whole loop.
    EXPECT_EQ(chain.Index, 1);
    EXPECT_EQ(chain.Count, 1);
    EXPECT_FALSE(markers[0]->activeSelf());
    EXPECT_TRUE(markers[1]->activeSelf()) << "shown on the next frame";
    Ride(bike, 65.0f);
    EXPECT_EQ(chain.Index, 0);
    EXPECT_EQ(chain.Count, 3);
    EXPECT_TRUE(markers[0]->activeSelf()) << "the chain starts over";
    EXPECT_FALSE(markers[2]->activeSelf());
    EXPECT_EQ(log.Count("Player pass checkPoint"), 3u);
    EXPECT_TRUE(log.Contains("Count:3"));
    EXPECT_GE(log.Count("Collider trigered"), 3u);
}

TEST_F(PickupsTimerTest, AVolumeTaggedAlmostLikeACheckpointIsOnlyLogged) {
    SceneObject& bike = HeldBike();
    auto& chain = bike.AddComponent<CheckPoints>();
    // The real marker at 100 lies beyond the ride to 25, so any entry that is logged comes from
    // the lookalike. Tags are compared with their case, so "checkpoint" does not match.
    SceneObject& marker = Gate("Marker", 100.0f, "CheckPoint");
    chain.CheckPointsArray.emplace_back(&marker);
    Gate("Lookalike", 20.0f, "checkpoint");
    LogCapture log;
    Ride(bike, 25.0f);
    EXPECT_EQ(log.Count("Collider trigered"), 1u);
    EXPECT_EQ(log.Count("Player pass checkPoint"), 0u);
    EXPECT_EQ(chain.Index, 0);
    EXPECT_EQ(chain.Count, 0);
}

TEST_F(PickupsTimerTest, ThePlayersBikeCollectsAPickupThatComesBackTenSecondsLater) {
    RaceStartupScript& level = Level();
    SceneObject& bike = HeldBike();
    auto& package = *bike.GetComponent<BikePhysicsController>();
    SceneObject& point = scene->CreateObject("NOSPoint");
    point.AddComponent<NOSCreaterPoints>();
    // The pickup becomes inactive when collected, while the point above it stays active through
    // the wait.
    SceneObject& pickup = point.CreateChild("NOS");
    pickup.transform().setPosition(Vec3(0, 1, 20));
    auto& volume = pickup.AddComponent<SphereCollider>();
    volume.isTrigger = true;
    volume.radius = 1.5f;
    auto& nos = pickup.AddComponent<NOSPickUp>();
    EXPECT_EQ(nos.NOSAmount, 20.0f);
    Steps(1);
    package.nitrous = 50.0f;
    Ride(bike, 25.0f);
    EXPECT_FLOAT_EQ(package.nitrous, 70.0f);
    EXPECT_FLOAT_EQ(gauge->value(), 70.0f);
    // The clip lasts 0.5 s and the bike needs only about 0.3 s from touching the pickup to the end
    // of the ride, so it is still playing. A longer ride would break this check.
    EXPECT_TRUE(level.NOSSound->isPlaying());
    EXPECT_FALSE(pickup.activeSelf());
    Time::setTimeScale(0.0f);
    Frames(60 * 20);
    EXPECT_FALSE(pickup.activeSelf()) << "paused: it does not come back";
    Time::setTimeScale(1.0f);
    // With about 0.3 s already gone since the pickup, 9 s stay under the ten-second wait and the
    // next 2 s go past it.
    Frames(60 * 9);
    EXPECT_FALSE(pickup.activeSelf());
    Frames(60 * 2);
    EXPECT_TRUE(pickup.activeSelf());
}

TEST_F(PickupsTimerTest, OnlyThePlayersBikeCollectsAndAFullReserveStaysFull) {
    Level();
    SceneObject& rival = HeldBike("Untagged");
    for (int k = 0; k < 2; ++k) {
        SceneObject& pickup = scene->CreateObject("NOS" + std::to_string(k));
        pickup.transform().setPosition(Vec3(0, 1, 20.0f + 10.0f * float(k)));
        auto& volume = pickup.AddComponent<SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 1.5f;
        pickup.AddComponent<NOSPickUp>();
    }
    auto& rivalPackage = *rival.GetComponent<BikePhysicsController>();
    rivalPackage.nitrous = 10.0f;
    Ride(rival, 40.0f);
    EXPECT_FLOAT_EQ(rivalPackage.nitrous, 10.0f);
    EXPECT_TRUE(engine.Find("NOS0")->activeSelf());
    // The rival is removed before the player's bike takes the same road; rival and rivalPackage
    // must not be used after this.
    engine.DestroyImmediate(&rival);

    SceneObject& player = HeldBike();
    Ride(player, 40.0f);
    // Both pickups of 20 are used up even though the reserve cannot go above 100. They have no
    // point above them here, so they stay gone.
    EXPECT_FLOAT_EQ(player.GetComponent<BikePhysicsController>()->nitrous, 100.0f);
    EXPECT_FALSE(engine.Find("NOS0")->activeSelf());
    EXPECT_FALSE(engine.Find("NOS1")->activeSelf());
}

}  // namespace
