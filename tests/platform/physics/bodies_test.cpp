// Rigid bodies: drag, gravity, force modes, teleports, kinematic moves, constraints, sleep.
#include <bit>
#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using BodyTest = PhysicsTest;

class DragTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(DragTest, CoastingSpeedFollowsTheDragModelStepByStep) {
    const float drag = GetParam();
    auto& rb = BodyBox("Box", Vec3(0), Vec3(1));
    rb.useGravity = false;
    rb.drag = drag;
    rb.setVelocity(Vec3(10, 0, 0));
    // The reference values are kept in double, so that their own rounding stays well below the
    // tolerance.
    double expectedX = 0.0, v = 10.0;
    for (int i = 0; i < 50; ++i) {
        // Velocity is divided, not reduced by a fraction, so it can't change sign however large
        // the drag. With drag 5 the first step gives 10 / 1.1 = 9.09, and the position then
        // advances with that new velocity.
        v /= 1.0 + drag * 0.02;
        expectedX += v * 0.02;
    }
    Step(50);
    EXPECT_NEAR(rb.velocity().x, v, 1e-3 * 10.0);
    EXPECT_NEAR(rb.transform().position().x, expectedX, 1e-3 * 10.0);
    EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Drags, DragTest, ::testing::Values(0.0f, 0.5f, 1.0f, 5.0f));

TEST_F(BodyTest, GravityAcceleratesDownAndCanBeSwitchedOff) {
    auto& falling = BodyBox("Falling", Vec3(0, 100, 0), Vec3(1));
    auto& floating = BodyBox("Floating", Vec3(10, 100, 0), Vec3(1));
    floating.useGravity = false;
    // Fifty steps of 0.02 s make one second, hence 9.81 m/s. The fall is 5.003 m rather than the
    // 4.905 of the continuous formula, because each step moves with the velocity it has just
    // updated.
    Step(50);
    EXPECT_NEAR(falling.velocity().y, -9.81f, 1e-3f);
    // One step of velocity, then of position: 9.81 * 0.02^2 * (1 + ... + 50).
    EXPECT_NEAR(falling.transform().position().y, 100.0f - 9.81f * 0.0004f * 1275.0f, 1e-3f);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 100.0f);
}

struct ModeCase {
    ForceMode mode;
    float dv;  // velocity change of a 2 kg body pushed with 4 units for one step
};

// GoogleTest finds this by argument-dependent lookup and prints a readable case instead of raw
// bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "mode " << int(c.mode) << ", dv " << c.dv;
}

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModeTest, EachModeChangesVelocityByItsOwnRule) {
    auto& rb = BodyBox("Box", Vec3(0), Vec3(1), 2.0f);
    rb.useGravity = false;
    rb.angularDrag = 0.0f;
    rb.AddForce(Vec3(4, 0, 0), GetParam().mode);
    Step();
    EXPECT_NEAR(rb.velocity().x, GetParam().dv, 1e-4f);
    // Nothing is pushed again, so a force left over from the first step would show as a second
    // change of velocity.
    Step();
    EXPECT_NEAR(rb.velocity().x, GetParam().dv, 1e-4f) << "a force lasts one step";
}

// Mass divides only Force and Impulse, and step time scales only Force and Acceleration, which
// gives 0.04, 0.08, 2 and 4 m/s. No two agree, so mixed-up modes can't pass.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ModeCase{ForceMode::Force, 4.0f / 2.0f * 0.02f},
                                           ModeCase{ForceMode::Acceleration, 4.0f * 0.02f},
                                           ModeCase{ForceMode::Impulse, 4.0f / 2.0f},
                                           ModeCase{ForceMode::VelocityChange, 4.0f}));

TEST_F(BodyTest, ForceOffCentreSpinsTheBodyUnlessRotationIsFrozen) {
    auto& free = BodyBox("Free", Vec3(0), Vec3(1));
    auto& frozen = BodyBox("Frozen", Vec3(10, 0, 0), Vec3(1));
    free.useGravity = frozen.useGravity = false;
    frozen.constraints = kFreezeRotation | kFreezePositionY;
    // An impulse of 1 at an arm of 0.5 gives 0.5 of angular impulse; a unit cube of mass 1 has
    // inertia 1/6, so it spins at about 3 rad/s before angular drag. The limit of 1 leaves room
    // for that drag.
    free.AddForceAtPosition(Vec3(0, 1, 0), Vec3(0.5f, 0, 0), ForceMode::Impulse);
    frozen.AddForceAtPosition(Vec3(0, 1, 0), Vec3(10.5f, 0, 0), ForceMode::Impulse);
    Step(5);
    EXPECT_GT(std::fabs(free.angularVelocity().z), 1.0f);
    // The arm doesn't matter for linear motion: impulse 1 on mass 1 is 1 m/s. The frozen body gets
    // the same push, but its Y axis is locked as well.
    EXPECT_NEAR(free.velocity().y, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(frozen.angularVelocity()), 0.0f, 1e-5f);
    EXPECT_NEAR(frozen.velocity().y, 0.0f, 1e-5f);
}

TEST_F(BodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    auto& rb = BodyBox("Racer", Vec3(0, 50, 0), Vec3(1));
    rb.useGravity = false;
    rb.setVelocity(Vec3(0, 0, 10));
    Step(5);
    // The next step has to notice that the transform was written from outside and take the body
    // there. Velocity is in world axes, so the quarter turn below doesn't redirect it, and z grows
    // by 10 * 0.02 = 0.2.
    rb.transform().setPosition(Vec3(100, 50, 0));  // respawn
    rb.transform().setRotation(math::Euler(0, 90, 0));
    Step();
    EXPECT_NEAR(rb.transform().position().x, 100.0f, 1e-4f);
    EXPECT_NEAR(rb.transform().position().z, 0.2f, 1e-4f)
        << "one step at 10 m/s from the new place";
    EXPECT_NEAR(math::EulerAngles(rb.rotation()).y, 90.0f, 1e-2f);

    // Teleport moves the body at once; a respawn also zeroes the velocity.
    rb.Teleport(Vec3(-20, 5, 0), Quat(1, 0, 0, 0));
    rb.setVelocity(Vec3(0));
    EXPECT_NEAR(rb.position().x, -20.0f, 1e-5f);
    // Three steps without drift show that neither the old velocity nor the old place comes back.
    Step(3);
    EXPECT_NEAR(rb.transform().position().x, -20.0f, 1e-5f);
    EXPECT_NEAR(rb.transform().position().z, 0.0f, 1e-5f);
}

TEST_F(BodyTest, KinematicBodyFollowsMovePositionAndPushesDynamicBodies) {
    StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    auto& crate = BodyBox("Crate", Vec3(2, 0.5f, 0), Vec3(1));
    auto& pusher = BodyBox("Pusher", Vec3(0, 0.5f, 0), Vec3(1));
    pusher.isKinematic = true;
    Step(5);
    for (int i = 1; i <= 50; ++i) {
        // The target is an absolute position, renewed before every step. Moving 0.06 m in 0.02 s
        // is the 3 m/s expected at the end.
        pusher.MovePosition(Vec3(0.06f * i, 0.5f, 0));
        Step();
        EXPECT_NEAR(pusher.transform().position().x, 0.06f * i, 1e-4f);
    }
    // The faces start one metre apart, and the pusher ends with its front at x = 3.5. A crate that
    // was never touched would still be at 2.
    EXPECT_GT(crate.transform().position().x, 3.0f + 0.45f) << "pushed ahead of the pusher";
    EXPECT_NEAR(pusher.velocity().x, 3.0f, 0.05f) << "kinematic velocity from its motion";
}

TEST_F(BodyTest, BodiesNeverSleepUnlessAllowed) {
    StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    auto& racer = BodyBox("Racer", Vec3(0, 0.5f, 0), Vec3(1));
    auto& crate = BodyBox("Crate", Vec3(5, 0.5f, 0), Vec3(1));
    crate.sleepingAllowed = true;
    // Six seconds at rest, time enough for the crate to fall asleep; the racer keeps the default
    // setting and must stay awake.
    Step(300);
    EXPECT_FALSE(racer.IsSleeping());
    EXPECT_TRUE(crate.IsSleeping());
    crate.AddForce(Vec3(0, 0, 100), ForceMode::Impulse);
    // No step lies between the push and this check, so AddForce itself has to wake the body.
    EXPECT_FALSE(crate.IsSleeping());
}

// A tumbling box pushed and turned every step, high above everything, step by step: its
// placement and velocities as bits. With `contactElsewhere` a crate rests on a floor far away.
std::vector<uint32_t> TumblerTrace(bool contactElsewhere) {
    Log::SetEchoToStderr(false);
    // Each call builds its own engine instead of using the fixture, so both runs start from the
    // same state and share nothing.
    Engine engine;
    InstallPhysics(engine);
    Scene& scene = engine.CreateEmptyScene("T");
    SceneObject& tumbler = scene.CreateObject("Tumbler");
    tumbler.transform().setPosition(Vec3(0, 50, 0));
    tumbler.transform().setRotation(math::Euler(Vec3(20, 35, 10)));
    tumbler.AddComponent<BoxCollider>().size = Vec3(0.5f, 1.0f, 2.0f);  // a gyroscopic term
    auto& rb = tumbler.AddComponent<RigidBody>();
    rb.mass = 3.0f;
    rb.setVelocity(Vec3(1.0f, 2.0f, -0.5f));
    rb.setAngularVelocity(Vec3(3.0f, 0.5f, -2.0f));
    if (contactElsewhere) {
        SceneObject& floor = scene.CreateObject("Floor");
        // The floor's top lies at y = 0 and the crate's centre at 0.5, so the two touch from the
        // start, a hundred metres from the tumbler.
        floor.transform().setPosition(Vec3(100, -0.5f, 0));
        floor.AddComponent<BoxCollider>().size = Vec3(10, 1, 10);
        SceneObject& crate = scene.CreateObject("Crate");
        crate.transform().setPosition(Vec3(100, 0.5f, 0));
        crate.AddComponent<BoxCollider>();
        crate.AddComponent<RigidBody>();
    }
    std::vector<uint32_t> trace;
    for (int i = 0; i < 100; ++i) {
        // The factor cycles through 0 to 6, so the force changes from step to step and is zero on
        // every seventh.
        rb.AddForce(Vec3(1.5f, 0.0f, -0.7f) * float(i % 7));
        rb.AddTorque(Vec3(0.3f, -0.2f, 0.1f));
        engine.Tick(Time::kFixedDeltaTime);
        const Quat r = tumbler.transform().rotation();
        // Thirteen values a step: three of position, four of rotation, three each of linear and
        // angular velocity. The test below divides by 13 to name a mismatch, so the two must
        // change together.
        for (float f : {tumbler.transform().position().x, tumbler.transform().position().y,
                        tumbler.transform().position().z, r.w, r.x, r.y, r.z, rb.velocity().x,
                        rb.velocity().y, rb.velocity().z, rb.angularVelocity().x,
                        rb.angularVelocity().y, rb.angularVelocity().z})
            trace.push_back(std::bit_cast<uint32_t>(f));
    }
    return trace;
}

// Nothing touches the tumbler either way, but only with the crate does the step run Bullet's
// solver (a world where nothing touches anything adds the forces itself): to the bit the same.
TEST(FreeBodyTest, MovesTheSameWhetherOrNotOtherBodiesAreInContact) {
    const std::vector<uint32_t> alone = TumblerTrace(false);
    const std::vector<uint32_t> beside = TumblerTrace(true);
    ASSERT_EQ(alone.size(), beside.size());
    // Stops at the first difference, since later ones would only follow from it. Index 30 reads as
    // step 2, value 4, which is the rotation's x.
    for (size_t i = 0; i < alone.size(); ++i)
        ASSERT_EQ(alone[i], beside[i]) << "step " << i / 13 << ", value " << i % 13;
}

TEST_F(BodyTest, CentreOfMassFollowsTheCollidersUntilSet) {
    SceneObject& bike = scene->CreateObject("Bike");
    auto& rb = bike.AddComponent<RigidBody>();
    rb.useGravity = false;
    // The colliders sit on child objects, yet they count towards the body on the parent.
    auto& low = bike.CreateChild("Low").AddComponent<BoxCollider>();
    low.center = Vec3(0, -1, 0);
    low.size = Vec3(2, 1, 2);  // volume 4
    auto& high = bike.CreateChild("High").AddComponent<BoxCollider>();
    high.center = Vec3(0, 2, 0);
    high.size = Vec3(1, 1, 4);  // volume 4
    // Weighted by volume: (4 * -1 + 4 * 2) / 8 = 0.5.
    EXPECT_NEAR(rb.centerOfMass().y, 0.5f, 1e-5f);
    rb.setCenterOfMass(Vec3(0, -0.5f, 0));
    EXPECT_NEAR(rb.worldCenterOfMass().y, -0.5f, 1e-5f);
    EXPECT_NEAR(rb.position().y, 0.0f, 1e-5f) << "the object origin stays where it was";
    // A push through the centre of mass moves without turning.
    rb.AddForceAtPosition(Vec3(5, 0, 0), rb.worldCenterOfMass(), ForceMode::Impulse);
    Step(3);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 0.0f, 1e-4f);
}

// A fast ball dropped onto a thin mesh (a floor of 32 triangles, big enough for a ray grid):
// swept, it stops on the floor; unswept, a step carries it straight through.
TEST_F(BodyTest, ContinuousCollisionKeepsAFastBallFromPassingThroughAThinFloor) {
    FlatTrack(0.0f, 4, 2.0f);  // -4..4 in x and z
    // From y = 5 an unswept ball is at about 2 and then -1, so with a radius of 0.2 it never
    // overlaps the floor at the end of a step. Only a test along the path between the two can find
    // the hit.
    for (bool swept : {true, false}) {
        RigidBody& ball = BodySphere(swept ? "Swept" : "Unswept", Vec3(swept ? -2 : 2, 5, 0), 0.2f);
        ball.continuousCollision = swept;
        ball.setVelocity(Vec3(0, -150, 0));  // three metres a step
        Step(4);
        if (swept) EXPECT_GT(ball.position().y, -0.05f) << "the sweep stops it at the floor";
        else EXPECT_LT(ball.position().y, -1.0f) << "without a sweep it falls through";
        engine.DestroyImmediate(&ball.gameObject());
    }
}

TEST_F(BodyTest, ALoneColliderMovedInsideItsBodyIsFoundAtItsNewPlace) {
    // One collider at the centre of mass: the body uses its shape directly until it moves.
    SceneObject& racer = scene->CreateObject("Racer");
    // The body is on the parent and its one collider on the child, so moving the child shifts the
    // shape within the body. Kinematic, it isn't pulled down by gravity between the rays.
    auto& rb = racer.AddComponent<RigidBody>();
    rb.isKinematic = true;
    SceneObject& shell = racer.CreateChild("Shell");
    shell.AddComponent<SphereCollider>().radius = 0.5f;
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
    // The ray starts at z = -5 and meets the sphere half a metre before its centre: 5 - 0.5. With
    // the centre at 2 and then 3, the same sum gives 6.5 and 7.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    shell.transform().setLocalPosition(Vec3(0, 0, 2));
    // The moved child reaches the physics world with the step, so the ray is cast after it.
    Step();
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f) << "the ray meets the collider where it went";
    // The collider belongs to the child, but the hit reports the body on its parent.
    EXPECT_EQ(hit.rigidbody(), &rb);
    // And it goes on following its collider.
    shell.transform().setLocalPosition(Vec3(0, 0, 3));
    Step();
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST_F(BodyTest, NonPositiveMassIsReportedAndTakenAsOne) {
    LogCapture cap;
    auto& rb = BodyBox("Bad", Vec3(0), Vec3(1), 0.0f);
    rb.useGravity = false;
    rb.AddForce(Vec3(3, 0, 0), ForceMode::Impulse);
    Step();
    EXPECT_TRUE(cap.Contains("PHYSICS: rigid body on 'Bad' has mass 0.000000; using 1"));
    // Impulse 3 on the substituted mass of 1 gives 3 m/s, so the replacement is used in the
    // simulation and not just mentioned in the log.
    EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-4f);
}

TEST_F(BodyTest, InterpolatedPoseBlendsTheLastTwoSteps) {
    auto& rb = BodyBox("Box", Vec3(0), Vec3(1));
    rb.useGravity = false;
    rb.interpolation = RigidbodyInterpolation::Interpolate;
    rb.setVelocity(Vec3(5, 0, 0));
    Step(2);
    // At 5 m/s a step covers 0.1 m, so the last two poses are at 0.1 and 0.2. Factor 0 gives the
    // older, 1 the newer and 0.5 the midpoint.
    EXPECT_NEAR(rb.InterpolatedPose(0.0f).position.x, 0.1f, 1e-4f);
    EXPECT_NEAR(rb.InterpolatedPose(0.5f).position.x, 0.15f, 1e-4f);
    EXPECT_NEAR(rb.InterpolatedPose(1.0f).position.x, 0.2f, 1e-4f);
}

TEST_F(BodyTest, DisabledBodyLeavesTheWorldAndComesBackWithItsVelocity) {
    auto& rb = BodyBox("Box", Vec3(0), Vec3(1));
    rb.useGravity = false;
    rb.setVelocity(Vec3(2, 0, 0));
    Step(5);
    const int objects = world().collisionObjectCount();
    rb.setEnabled(false);
    // The body leaves the world inside setEnabled, without waiting for a step.
    EXPECT_EQ(world().collisionObjectCount(), objects - 1);
    const float x = rb.transform().position().x;
    Step(5);
    EXPECT_FLOAT_EQ(rb.transform().position().x, x);
    rb.setEnabled(true);
    Step(5);
    // Five steps at the kept 2 m/s add 0.2 m. A lost velocity would leave x unchanged, and a
    // catch-up for the disabled steps would double the distance.
    EXPECT_NEAR(rb.transform().position().x, x + 0.2f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
