// The computer driver: throttle and brake from the speed error, caution before corners, brake
// zones and the knocked-out speed, steering toward the look-ahead point, the seven sensor rays,
// overtaking, nitro triggers, and backing off and respawning when stuck.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/VehicleController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Layers.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "race/RaceTestScene.h"

using namespace engine;

namespace {

// A racer held still (kinematic: the test sets its speed) with a look-ahead point the test
// places, on a scene with physics but no race.
class OpponentTest : public ::testing::Test {
protected:
    OpponentTest() {
        Log::SetEchoToStderr(false);
        InstallPhysics(engine);
        scene = &engine.CreateEmptyScene("T");
        target = &scene->CreateObject("LookAhead");
    }
    // Echoing is switched through the log class itself, not through this engine, so it is put back
    // here; otherwise the tests that run afterwards would stay quiet on standard error.
    ~OpponentTest() override { Log::SetEchoToStderr(true); }

    // The racer faces `yaw` and drives either a motorbike or a car controller. Its shell sits on a
    // child named "Collider", which tests look up by that name to change the layer or to fake a
    // collision. At the shell's centre it covers heights 0.3 to 1.2 (0.75 plus or minus the
    // radius), so sensor rays at the driver's 0.7 meet it.
    SceneObject& Racer(const std::string& name, Vec3 at, bool bike = false, float yaw = 0.0f) {
        SceneObject& root = scene->CreateObject(name);
        root.transform().SetPositionAndRotation(at, math::Euler(0, yaw, 0));
        root.AddComponent<RigidBody>().isKinematic = true;
        auto& shell = root.CreateChild("Collider").AddComponent<CapsuleCollider>();
        shell.radius = 0.45f;
        shell.height = 2.0f;
        shell.direction = 2;
        shell.center = Vec3(0, 0.75f, 0);
        auto& stats = root.AddComponent<Kestrix::Statistics>();
        // The racers of a test share one look-ahead point, so a later Aim() redirects them
        // together.
        stats.target = Ref<SceneObject>(target);
        if (bike) root.AddComponent<Kestrix::Motorbike_Controller>().controllable = true;
        else root.AddComponent<Kestrix::Car_Controller>().controllable = true;
        return root;
    }
    // The driver under test: hard (no throttle wander), without randomised rates.
    Kestrix::OpponentControl& Driver(SceneObject& racer) {
        // Call it once per racer, after Racer() has added the vehicle controller and statistics
        // the driver works with. With the random parts off, a test can compare inputs with exact
        // numbers.
        auto& ai = racer.AddComponent<Kestrix::OpponentControl>();
        ai.tuning.difficulty = Kestrix::AiDifficulty::Hard;
        ai.tuning.randomBehaviour = false;
        ai.tuning.maxWanderDistance = 0.0f;
        ai.tuning.sensorHeight = 0.7f;
        return ai;
    }
    // The look-ahead point 20 m away at `bearing` degrees, facing `heading`.
    void Aim(float bearing, float heading = 0.0f) {
        // The bearing runs clockwise from +z seen from above: 30 degrees gives the point (10, 0,
        // 17.3). It is measured from the world origin, not from a racer, so it is a racer's own
        // bearing just for one standing at the origin with no yaw.
        const float a = glm::radians(bearing);
        target->transform().SetPositionAndRotation(
            Vec3(20.0f * std::sin(a), 0, 20.0f * std::cos(a)), math::Euler(0, heading, 0));
    }
    // Each tick lasts exactly one fixed step, so `n` counts physics steps as well as frames. Tests
    // that wait for the sensors or for trigger events rely on that.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(Time::kFixedDeltaTime);
    }
    static Kestrix::Car_Controller& Car(SceneObject& r) {
        return *r.GetComponent<Kestrix::Car_Controller>();
    }

    Engine engine;
    // Both pointers refer to objects that live in `engine`, so they must not be used beyond it.
    Scene* scene = nullptr;
    SceneObject* target = nullptr;
};

TEST_F(OpponentTest, AHardOpponentsThrottleIsExactlyTheClampedSpeedError) {
    SceneObject& racer = Racer("AI", Vec3(0));
    auto& ai = Driver(racer);
    auto& car = Car(racer);
    car.topSpeed = 100.0f;
    Aim(0.0f);
    struct Case {
        float speed, motor, brake;
    };
    // The error is top speed minus current speed, limited to -1..1. A positive error goes to the
    // motor and a negative one to the brake: 99.5 leaves 0.5 of motor, 100.25 gives 0.25 of brake,
    // and 130 is 30 too fast but brakes with 1.
    for (Case c : {Case{99.5f, 0.5f, 0.0f}, Case{60.0f, 1.0f, 0.0f}, Case{100.25f, 0.0f, 0.25f},
                   Case{130.0f, 0.0f, 1.0f}, Case{100.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.speed);
        car.currentSpeed = c.speed;
        Steps(1);
        EXPECT_EQ(ai.tuning.accelerationWander, 0.0f);
        EXPECT_FLOAT_EQ(ai.live.throttle, std::clamp(100.0f - c.speed, -1.0f, 1.0f));
        EXPECT_FLOAT_EQ(car.motorInput, c.motor);
        EXPECT_FLOAT_EQ(car.brakeInput, c.brake);
        EXPECT_EQ(car.handbrakeInput, 0.0f);
    }
}

TEST_F(OpponentTest, CautionBeforeACornerLowersTheWantedSpeedToThirtyPercent) {
    SceneObject& racer = Racer("AI", Vec3(0));
    auto& ai = Driver(racer);
    Car(racer).topSpeed = 200.0f;
    struct Case {
        float corner, required;
    };
    // The wanted speed falls in a straight line from the full 200 at 0 degrees to 30 percent, 60,
    // at 45 degrees, and stays there beyond. At 22.5 degrees, half way, half of the 140 is taken
    // off: 200 - 70 = 130.
    for (Case c :
         {Case{0.0f, 200.0f}, Case{22.5f, 130.0f}, Case{45.0f, 60.0f}, Case{90.0f, 60.0f}}) {
        SCOPED_TRACE(c.corner);
        // The bearing stays 0, so the approaching angle can come just from the point's rotation
        // and not from where it lies.
        Aim(0.0f, c.corner);  // the road ahead turns away by `corner`
        Steps(1);
        EXPECT_NEAR(ai.live.aproachingAngle, c.corner, 1e-3f);
        EXPECT_NEAR(ai.live.requiredSpeed, c.required, 1e-3f);
    }
}

TEST_F(OpponentTest, InsideABrakeZoneTheOpponentAimsForTheZonesSpeedWhateverItsTopSpeed) {
    SceneObject& zone = scene->CreateObject("BrakeZone");
    zone.transform().setPosition(Vec3(0, 1, 0));
    auto& volume = zone.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    // The box reaches from z = -15 to 15 around the racer at the origin, so the teleport to z =
    // 100 further down is well clear of it.
    volume.size = Vec3(20, 4, 30);
    zone.AddComponent<Kestrix::Brakezone>().targetSpeed = 40.0f;
    SceneObject& racer = Racer("AI", Vec3(0));
    auto& ai = Driver(racer);
    Car(racer).topSpeed = 250.0f;
    Aim(0.0f);
    // Several steps, so that the trigger contact has been reported and the driver has then run
    // with it.
    Steps(3);
    EXPECT_TRUE(ai.live.brakezone);
    EXPECT_FLOAT_EQ(ai.live.brakeSpeed, 40.0f);
    EXPECT_FLOAT_EQ(ai.live.requiredSpeed, 40.0f);
    racer.GetComponent<RigidBody>()->Teleport(Vec3(0, 0, 100));
    Steps(3);
    EXPECT_FALSE(ai.live.brakezone) << "left the zone";
    EXPECT_FLOAT_EQ(ai.live.brakeSpeed, 40.0f) << "keeps the last zone's speed";
    EXPECT_FLOAT_EQ(ai.live.requiredSpeed, 250.0f);
}

TEST_F(OpponentTest, AKnockedOutRacerDrivesAtTheBrakeSpeed) {
    SceneObject& racer = Racer("AI", Vec3(0));
    auto& ai = Driver(racer);
    Car(racer).topSpeed = 250.0f;
    racer.GetComponent<Kestrix::Statistics>()->knockedOut = true;
    Aim(0.0f);
    Steps(1);
    // No brake zone has been entered in this test, so 50 is the brake speed a driver begins with.
    // It replaces the vehicle's own 250 as the top speed the driver works from.
    EXPECT_FLOAT_EQ(ai.live.topSpeed, 50.0f);
    EXPECT_FLOAT_EQ(ai.live.requiredSpeed, 50.0f);
}

TEST_F(OpponentTest, SteeringIsTheTargetsBearingScaledAndFlipsWhenRollingBackwards) {
    SceneObject& racer = Racer("AI", Vec3(0));
    auto& ai = Driver(racer);
    auto& car = Car(racer);
    struct Case {
        float bearing, speed, steer;
    };
    // Steering is a hundredth of the bearing in degrees, limited to 1: 30 degrees gives 0.3, and
    // 150 would give 1.5 but stops at 1. A negative speed turns the sign round, because a vehicle
    // rolling backwards swings the other way for the same steering.
    for (Case c : {Case{30.0f, 50.0f, 0.3f}, Case{-30.0f, 50.0f, -0.3f}, Case{30.0f, -10.0f, -0.3f},
                   Case{150.0f, 50.0f, 1.0f}}) {
        SCOPED_TRACE(c.bearing);
        Aim(c.bearing);
        car.currentSpeed = c.speed;
        Steps(1);
        EXPECT_NEAR(ai.live.targetAngle, c.bearing, 1e-3f);
        EXPECT_NEAR(ai.live.newSteer, c.steer, 1e-5f);
        // With nothing nearby there is no avoidance share, so the vehicle receives the driver's
        // steering unchanged.
        EXPECT_NEAR(car.steerInput, c.steer, 1e-5f);
    }
}

TEST_F(OpponentTest, TheSensorsFlagWhatIsAroundAndSteerAwayFromRacersOnly) {
    SceneObject& racer = Racer("AI", Vec3(0));
    auto& ai = Driver(racer);
    Aim(0.0f);
    // A driver looks every other step, so two steps are the fewest that are certain to include a
    // look.
    Steps(2);
    EXPECT_FALSE(ai.live.somethingFront || ai.live.somethingLeft || ai.live.somethingRight)
        << "nothing around";

    SceneObject& right = Racer("OnTheRight", Vec3(2.0f, 0, 0));
    Steps(3);  // a look within two steps, and a step steered by what it saw
    EXPECT_TRUE(ai.live.somethingRight);
    EXPECT_FALSE(ai.live.somethingLeft);
    // Negative steers left, away from the racer on the right, with half the sensitivity.
    EXPECT_FLOAT_EQ(ai.live.avoidanceSteer, -0.5f * ai.tuning.avoidanceSensitivity);
    // Avoidance enters the final steering twice over. The target is straight ahead, so the
    // driver's own share is 0 and the sum is 2 x -0.5 = -1 times the sensitivity.
    EXPECT_NEAR(Car(racer).steerInput, ai.live.newSteer + 2.0f * ai.live.avoidanceSteer, 1e-6f);
    // Removed so that the next look finds the wall alone; otherwise the right-hand flag and the
    // avoidance steering would remain.
    engine.DestroyImmediate(&right);

    SceneObject& wall = scene->CreateObject("Wall");  // not a racer: flagged, no steering away
    wall.transform().setPosition(Vec3(-2.0f, 1, 0));
    wall.AddComponent<BoxCollider>().size = Vec3(0.5f, 3, 10);
    Steps(2);
    EXPECT_TRUE(ai.live.somethingLeft);
    EXPECT_FALSE(ai.live.somethingRight);
    EXPECT_EQ(ai.live.avoidanceSteer, 0.0f);
    EXPECT_FALSE(ai.live.somethingFront);
}

// The sensors look afresh every other physics step, half the drivers on the even steps and half
// on the odd ones; in between, a frame with or without a step goes by the last look: something
// put beside a driver is seen at its next look, not before.
TEST_F(OpponentTest, DriversLookEveryOtherStepInTurnsAndHoldWhatTheySawInBetween) {
    SceneObject& first = Racer("AI1", Vec3(0));
    // Twenty metres to the side, so each driver can be given a wall of its own 2 m to its left: x
    // = -2 for the first and 18 for this one.
    SceneObject& second = Racer("AI2", Vec3(20.0f, 0, 0));
    auto& one = Driver(first);
    auto& other = Driver(second);
    Aim(0.0f);
    Steps(2);
    ASSERT_FALSE(one.live.somethingLeft || other.live.somethingLeft);
    for (float x : {-2.0f, 18.0f}) {  // a wall 2 m to the left of each
        SceneObject& wall = scene->CreateObject("Wall");
        wall.transform().setPosition(Vec3(x, 1, 0));
        wall.AddComponent<BoxCollider>().size = Vec3(0.5f, 3, 10);
    }
    // A quarter of a step is too short for physics to run. Carried over, it makes the next tick
    // 1.25 steps long, which is still one step, so the counts below hold.
    engine.Tick(Time::kFixedDeltaTime * 0.25f);  // a frame without a step
    EXPECT_FALSE(one.live.somethingLeft || other.live.somethingLeft) << "the last look's answers";
    Steps(1);
    // Which driver looks on which step is left open; the test asks just that the two differ after
    // one step.
    EXPECT_NE(one.live.somethingLeft, other.live.somethingLeft) << "one of the two looked";
    Steps(1);
    EXPECT_TRUE(one.live.somethingLeft && other.live.somethingLeft) << "then the other";

    // A racer put ahead of the first: seen within two steps, and an overtake begins.
    SceneObject& ahead = Racer("Ahead", Vec3(0.0f, 0, 8));
    Steps(2);
    EXPECT_TRUE(one.live.somethingFront);
    EXPECT_EQ(one.live.overtakeTarget.get(), &ahead);
}

TEST_F(OpponentTest, ARacerAheadStartsAnOvertakeOnTheOtherSideUnlessItIgnoresCollisions) {
    SceneObject& racer = Racer("AI", Vec3(0));
    auto& ai = Driver(racer);
    Aim(0.0f);
    // The 0.3 m to the right decides the side to pass on, and is small enough for the racer to
    // count as ahead.
    SceneObject& ahead = Racer("Ahead", Vec3(0.3f, 0, 10));
    // The layer is changed on the child that carries the collider, since that is what a sensor ray
    // hits.
    ahead.Find("Collider")->setLayer(LayerMask::kIgnoreCollision);
    Steps(2);
    EXPECT_TRUE(ai.live.somethingFront);
    EXPECT_EQ(ai.live.aiState, Kestrix::AiState::FollowingPath) << "a ghost ahead is only flagged";
    EXPECT_FALSE(ai.live.overtakeTarget);

    ahead.Find("Collider")->setLayer(LayerMask::kDefault);
    Steps(2);
    EXPECT_EQ(ai.live.aiState, Kestrix::AiState::Overtaking);
    EXPECT_TRUE(ai.live.overtakeNow);
    EXPECT_EQ(ai.live.overtakeTarget.get(), &ahead);
    EXPECT_FLOAT_EQ(ai.live.avoidOffset, -ai.tuning.overtakeStrength)
        << "the other is to the right: pass left";
    // The steered-at point moves by the offset along the look-ahead point's right.
    EXPECT_NEAR(ai.live.offsetTargetPos.x,
                target->transform().position().x - ai.tuning.overtakeStrength, 1e-4f);

    // It stays ahead: the overtake gives up after its longest time.
    for (int k = 0; k < 60 * 5 + 30 && ai.live.overtakeNow; ++k) engine.Tick(1.0f / 60);
    // Moved right after the loop, before another look could see the racer and begin a new
    // overtake. The loop allows 5.5 s, but the clock check below accepts 4.9 to 5.3 s, so an
    // overtake that ran to the loop's limit would fail it.
    ahead.GetComponent<RigidBody>()->Teleport(Vec3(0.3f, 0, 40));  // out of the sensors' reach
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(ai.live.overtakeNow);
    EXPECT_EQ(ai.live.aiState, Kestrix::AiState::FollowingPath);
    EXPECT_EQ(ai.live.overtakeCounter, 0.0f);
    EXPECT_NEAR(Time::time(), 5.1, 0.2);
}

TEST_F(OpponentTest, AnOvertakeEndsWhenTheOtherRacerFallsBehindOrFarAway) {
    // The first place is behind the driver. The second is still ahead of it, at z = 5, but about
    // 21.6 m away, so there it is the distance that must end the overtake.
    for (Vec3 away : {Vec3(0.3f, 0, -6.0f), Vec3(21.0f, 0, 5.0f)}) {
        SceneObject& racer = Racer("AI", Vec3(0));
        auto& ai = Driver(racer);
        Aim(0.0f);
        SceneObject& other = Racer("Other", Vec3(0.3f, 0, 10));
        Steps(2);
        ASSERT_TRUE(ai.live.overtakeNow);
        other.GetComponent<RigidBody>()->Teleport(away);
        for (int k = 0; k < 3; ++k) engine.Tick(1.0f / 60);
        EXPECT_FALSE(ai.live.overtakeNow) << away.x << " " << away.z;
        // The next pass puts new racers on the same spots, so this pair has to go first.
        engine.DestroyImmediate(&racer);
        engine.DestroyImmediate(&other);
    }
}

TEST_F(OpponentTest, BumpingIntoARacerAheadStartsAnOvertakeButOneBehindDoesNot) {
    SceneObject& racer = Racer("AI", Vec3(0));
    auto& ai = Driver(racer);
    Aim(0.0f);
    Steps(1);
    SceneObject& behind = Racer("Behind", Vec3(-0.3f, 0, -1.5f));
    // The handler is called directly with a hand-made collision that carries just the collider;
    // from that the driver has to find the racer it belongs to. No step runs between the calls, so
    // the sensors cannot be what starts the overtake.
    Collision hit;
    hit.collider = Ref<Collider>(behind.Find("Collider")->GetComponent<Collider>());
    ai.OnCollisionEnter(hit);
    EXPECT_FALSE(ai.live.overtakeNow);
    // The same racer and the same collision, now in front: position alone changes the answer.
    behind.GetComponent<RigidBody>()->Teleport(Vec3(-0.3f, 0, 1.5f));
    ai.OnCollisionEnter(hit);
    EXPECT_TRUE(ai.live.overtakeNow);
    EXPECT_EQ(ai.live.overtakeTarget.get(), &behind);
    EXPECT_FLOAT_EQ(ai.live.avoidOffset, ai.tuning.overtakeStrength)
        << "the other is to the left: pass right";
}

TEST_F(OpponentTest, ANitroTriggerFiresTheNitrousForFiveSecondsButNotIntoSomethingAhead) {
    SceneObject& trigger = scene->CreateObject("NitroTrigger");
    trigger.setTag("NitroTrigger");
    trigger.transform().setPosition(Vec3(0, 1, 0));
    auto& volume = trigger.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    // The strip spans x = -20 to 20 and z = -1.5 to 1.5, so it crosses the four lanes at x = -15,
    // -5, 5 and 15. Racers start at z = -10 and are put down inside it at z = 0.
    volume.size = Vec3(40, 4, 3);
    struct Case {
        bool bike, blocked;
        float probability;
        bool fires;
    };
    // Something ahead holds back a car but not a motorbike, as the second and third cases show.
    // With a probability of 0 even a clear road does not fire it.
    const Case cases[] = {
        {false, false, 1.0f, true},
        {false, true, 1.0f, false},
        {true, true, 1.0f, true},
        {false, false, 0.0f, false},
    };
    float x = -15.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bike) + std::to_string(c.blocked) +
                     std::to_string(c.probability));
        SceneObject& racer = Racer("AI", Vec3(x, 0, -10), c.bike);
        if (c.blocked) {
            SceneObject& block = scene->CreateObject("Block");
            block.transform().setPosition(Vec3(x, 1, 8));
            block.AddComponent<BoxCollider>().size = Vec3(1, 3, 1);
        }
        // A lane of its own for each case keeps an earlier case's block from standing in front of
        // a later racer.
        x += 10.0f;
        auto& ai = Driver(racer);
        Aim(0.0f);
        Steps(2);
        ai.tuning.nitroProbability = c.probability;
        racer.GetComponent<RigidBody>()->Teleport(racer.transform().position() + Vec3(0, 0, 10));
        Steps(2);
        // The two controllers are different types, so one branch is cast to their shared base to
        // give the conditional a common type.
        Kestrix::VehicleController& v =
            c.bike ? static_cast<Kestrix::VehicleController&>(
                         *racer.GetComponent<Kestrix::Motorbike_Controller>())
                   : Car(racer);
        EXPECT_EQ(v.usingNitro, c.fires);
        for (int k = 0; k < 60 * 5; ++k) engine.Tick(1.0f / 60);
        EXPECT_FALSE(v.usingNitro) << "five seconds later it is off";
        // Racers are not destroyed between cases, so this one is taken out of the strip, and the
        // two steps let it leave before the next is set up.
        racer.GetComponent<RigidBody>()->Teleport(racer.transform().position() + Vec3(0, 0, 100));
        Steps(2);
    }
}

TEST_F(OpponentTest, SwitchingTheDriverOffReleasesTheControls) {
    SceneObject& racer = Racer("AI", Vec3(0));
    auto& ai = Driver(racer);
    auto& car = Car(racer);
    car.topSpeed = 100.0f;
    // Off centre, so that there is steering to release; with the target straight ahead the
    // steering check would hold anyway.
    Aim(20.0f);
    Steps(1);
    ASSERT_GT(car.motorInput, 0.0f);
    ai.setEnabled(false);
    // Checked without a tick in between: switching off must clear the inputs itself, since a
    // disabled driver gets no later turn to do it.
    EXPECT_EQ(car.motorInput, 0.0f);
    EXPECT_EQ(car.brakeInput, 0.0f);
    EXPECT_EQ(car.steerInput, 0.0f);
    Steps(2);
    EXPECT_EQ(car.motorInput, 0.0f) << "a switched-off driver writes nothing";
}

// Stuck handling in a real race: the racers of the race test scene stand still on the grid.
class StuckTest : public ::testing::Test, public racetest::RaceSceneFixture {};

TEST_F(StuckTest, StandingStillWithSomethingAheadBacksOffForThreeSecondsAndTenSecondsRespawn) {
    Load();
    while (!race().live.raceStarted) Frames(1);
    // A racer in the second row has the one in front of it ahead; one in the front row has not.
    Kestrix::OpponentControl* blocked = nullptr;
    // The control: it is stuck for just as long but has nothing ahead, so it must wait for the
    // respawn instead of backing off.
    Kestrix::OpponentControl* free = nullptr;
    for (Kestrix::Statistics* s : race().Racers()) {
        auto* ai = s->gameObject().GetComponent<Kestrix::OpponentControl>();
        if (!ai || s->IsPlayer()) continue;
        const float z = s->transform().position().z;
        if (z < -5.0f && !blocked) blocked = ai;
        if (z > -3.0f && !free) free = ai;
    }
    ASSERT_NE(blocked, nullptr);
    ASSERT_NE(free, nullptr);
    // The test racers' boxes stand on their origin; look at mid height.
    for (auto* ai : {blocked, free}) ai->tuning.sensorHeight = 0.2f;
    auto& blockedBike = *blocked->gameObject().GetComponent<Kestrix::Motorbike_Controller>();

    // 2.9 s and then 0.2 s more bracket the three-second limit from both sides.
    Seconds(2.9f);
    EXPECT_FALSE(blocked->live.reverse);
    Seconds(0.2f);
    EXPECT_TRUE(blocked->live.reverse) << "stuck three seconds with something ahead";
    EXPECT_FALSE(free->live.reverse) << "nothing ahead: no backing off";
    // The flag is raised in one frame; this further frame lets it reach the vehicle's inputs.
    Frames(1);
    EXPECT_EQ(blockedBike.motorInput, 0.0f);
    EXPECT_EQ(blockedBike.brakeInput, 1.0f);
    // Backing off is full brake without motor. The steering toward the target changes sign, while
    // the avoidance share keeps its own.
    EXPECT_FLOAT_EQ(blockedBike.steerInput,
                    -blocked->live.newSteer + 2.0f * blocked->live.avoidanceSteer);
    // Three seconds of backing off; still stuck with something ahead, it backs off again.
    float longest = 0.0f;
    int frames = 0;
    // The loop follows the timer up and stops at the first frame where it has dropped below its
    // highest value, which means a new spell has begun. That takes about 180 frames; the limit of
    // 240 keeps a timer that never restarts from hanging the test.
    for (; frames < 60 * 4 && blocked->live.reverseTimer >= longest; ++frames) {
        longest = std::max(longest, blocked->live.reverseTimer);
        Frames(1);
    }
    EXPECT_NEAR(longest, 3.0f, 0.05f);
    EXPECT_NEAR(float(frames) / 60.0f, 3.0f, 0.1f);
    EXPECT_LT(blocked->live.reverseTimer, 0.1f);
    // Tops the loop up to 3 s so the total is known: 2.9 + 0.2 + one frame + 3.0 + 3.8 is about
    // 9.92 s, just short of the ten-second respawn, and the last 0.3 s goes past it.
    Seconds(3.0f - float(frames) / 60.0f);
    const Vec3 before = free->transform().position();
    Seconds(3.8f);
    EXPECT_EQ(free->transform().position(), before);
    const Kestrix::Statistics& stats = *free->gameObject().GetComponent<Kestrix::Statistics>();
    // The respawn needs a node to go back to, and its position is read beforehand so that the
    // check compares with the node held before the move.
    ASSERT_TRUE(stats.lastPassedNode);
    const Vec3 node = stats.lastPassedNode->transform().position();
    Seconds(0.3f);  // ten seconds below speed 3
    EXPECT_NEAR(glm::distance(free->transform().position(), node), 0.1f, 0.01f)
        << "back at its last node";
    // The respawn starts the stuck time afresh; otherwise the racer would be due for another one
    // at once.
    EXPECT_LT(free->live.stuckTimer, 1.0f);
}

TEST_F(StuckTest, ARacerOffTheRoadForTenSecondsGoesBackToItsLastNode) {
    Load();
    while (!race().live.raceStarted) Frames(1);
    std::vector<Kestrix::Motorbike_Controller*> bikes;
    for (Kestrix::Statistics* s : race().Racers())
        if (!s->IsPlayer())
            bikes.push_back(s->gameObject().GetComponent<Kestrix::Motorbike_Controller>());
    // One racer goes on the grass and the other serves as the control on the road.
    ASSERT_GE(bikes.size(), 2u);
    // Both roll along at speed (not stuck); the first is on the grass.
    for (auto* b : bikes) b->currentSpeed = 80.0f;
    bikes[0]->onPenaltySurface = true;
    // The speed is just a number set on the controller and does not move these racers, so an exact
    // comparison of positions shows whether a respawn took place.
    const Vec3 grass = bikes[0]->transform().position(), road = bikes[1]->transform().position();
    // 9.8 s and then 0.4 s more put the two checks on either side of the ten-second limit.
    Seconds(9.8f);
    EXPECT_EQ(bikes[0]->transform().position(), grass);
    Seconds(0.4f);
    EXPECT_NE(bikes[0]->transform().position(), grass) << "respawned";
    EXPECT_EQ(bikes[1]->transform().position(), road) << "a racer on the road stays where it is";
}

}  // namespace
