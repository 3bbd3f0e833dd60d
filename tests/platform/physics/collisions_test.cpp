// OnCollisionEnter: once per contact, with the approach speed and contact normals.
#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using CollisionTest = PhysicsTest;

TEST_F(CollisionTest, DroppedBallReportsItsImpactSpeedOnceAndRests) {
    // Ground top at y = 0; the ball's bottom starts 5 m above it: v = sqrt(2 g h) at impact.
    SceneObject& ground = StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    auto& groundLog = ground.AddComponent<EventLog>(&events, "ground");
    auto& ball = BodySphere("Ball", Vec3(0, 5.5f, 0), 0.5f);
    auto& ballLog = ball.gameObject().AddComponent<EventLog>(&events, "ball");
    Step(200);

    EXPECT_EQ(Count("ball.hit:Ground"), 1u);
    EXPECT_EQ(Count("ground.hit:Ball"), 1u);
    const float expected = std::sqrt(2.0f * 9.81f * 5.0f);
    EXPECT_NEAR(ballLog.lastSpeed, expected, 0.05f * expected);
    EXPECT_NEAR(groundLog.lastSpeed, ballLog.lastSpeed, 1e-4f);
    // Seen from the ball the ground comes up at it; from the ground the ball comes down.
    EXPECT_GT(ballLog.lastRelativeVelocity.y, 0.0f);
    EXPECT_LT(groundLog.lastRelativeVelocity.y, 0.0f);
    ASSERT_FALSE(ballLog.lastContacts.empty());
    EXPECT_GT(ballLog.lastContacts.front().normal.y, 0.9f)
        << "normal points from the other side to this one";
    EXPECT_LT(groundLog.lastContacts.front().normal.y, -0.9f);
    EXPECT_NEAR(ballLog.lastContacts.front().point.y, 0.0f, 0.1f);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.05f);  // resting on the ground
}

struct HeadOn {
    float va, vb, massA, massB;
};

void PrintTo(const HeadOn& c, std::ostream* os) {
    *os << "A " << c.va << " m/s " << c.massA << " kg, B " << c.vb << " m/s " << c.massB << " kg";
}

class HeadOnTest : public PhysicsTest, public ::testing::WithParamInterface<HeadOn> {};

TEST_P(HeadOnTest, RelativeSpeedIsTheClosingSpeedOfTheTwoBodies) {
    const HeadOn c = GetParam();
    auto& a = BodyBox("A", Vec3(-2, 0, 0), Vec3(1), c.massA);
    auto& b = BodyBox("B", Vec3(2, 0, 0), Vec3(1), c.massB);
    a.useGravity = b.useGravity = false;
    a.setVelocity(Vec3(c.va, 0, 0));
    b.setVelocity(Vec3(c.vb, 0, 0));
    auto& logA = a.gameObject().AddComponent<EventLog>(&events, "a");
    auto& logB = b.gameObject().AddComponent<EventLog>(&events, "b");
    Step(100);
    ASSERT_EQ(Count("a.hit:B"), 1u);
    ASSERT_EQ(Count("b.hit:A"), 1u);
    EXPECT_NEAR(logA.lastSpeed, c.va - c.vb, 1e-3f);
    EXPECT_NEAR(logA.lastRelativeVelocity.x, c.vb - c.va, 1e-3f);
    EXPECT_NEAR(logB.lastRelativeVelocity.x, c.va - c.vb, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadOnTest,
                         ::testing::Values(HeadOn{3, -3, 1, 1}, HeadOn{5, 0, 1, 10},
                                           HeadOn{8, 2, 2, 1}));

// Destroys the object it hits, at once or at the end of the frame.
struct Wrecker : Component {
    bool immediate;
    int hits = 0;
    explicit Wrecker(bool now) : immediate(now) {}
    void OnCollisionEnter(const Collision& c) override {
        if (!c.rigidbody) return;  // the ground stays
        ++hits;
        SceneObject* other = &c.rigidbody->gameObject();
        if (immediate) Engine::Current().DestroyImmediate(other);
        else Object::Destroy(other);
    }
};

class WreckTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WreckTest, DestroyingTheOtherSideMidContactIsSafeAndSilencesIt) {
    StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    // The wrecker registers first, so it hears the contact before the victim's turn.
    auto& wreckerBody = BodyBox("Wrecker", Vec3(-1.5f, 0.5f, 0), Vec3(1), 5.0f);
    auto& wrecker = wreckerBody.gameObject().AddComponent<Wrecker>(GetParam());
    auto& victim = BodyBox("Victim", Vec3(1.5f, 0.5f, 0), Vec3(1));
    victim.gameObject().AddComponent<EventLog>(&events, "victim");
    SceneObject& part = victim.gameObject().CreateChild("Part");
    part.AddComponent<BoxCollider>().size = Vec3(0.5f);
    part.AddComponent<EventLog>(&events, "part");
    Ref<SceneObject> victimRef(&victim.gameObject());
    Step(3);
    // Ground contacts of the victim came before it met the wrecker.
    events.clear();
    wreckerBody.setVelocity(Vec3(6, 0, 0));
    Step(60);
    EXPECT_FALSE(victimRef);
    EXPECT_GE(wrecker.hits, 1);
    EXPECT_TRUE(events.empty()) << "callback to a destroyed object: " << events.front();
    EXPECT_EQ(world().collisionObjectCount(), 2);  // ground and wrecker remain
}

INSTANTIATE_TEST_SUITE_P(Timing, WreckTest, ::testing::Bool(), [](const auto& tc) {
    return std::string(tc.param ? "Immediate" : "Deferred");
});

TEST_F(CollisionTest, BodySlidingOverTheTrackMeshDoesNotCatchOnTriangleJoints) {
    // 1 m cells: the box crosses a joint between triangles every few steps.
    FlatTrack(0.0f, 60, 1.0f);
    auto& sled = BodyBox("Sled", Vec3(-25, 0.5f, 0.3f), Vec3(1.6f, 1.0f, 1.0f));
    auto& m = sled.gameObject().GetComponent<BoxCollider>()->material;
    m.friction = 0.0f;
    m.frictionCombine = MaterialCombine::Minimum;
    sled.gameObject().AddComponent<EventLog>(&events, "sled");
    Step(10);
    sled.setVelocity(Vec3(20, 0, 3));
    float highest = 0.0f, lowest = 10.0f;
    for (int i = 0; i < 100; ++i) {
        Step();
        highest = std::max(highest, sled.transform().position().y);
        lowest = std::min(lowest, sled.transform().position().y);
    }
    EXPECT_LT(highest, 0.52f) << "hopped at a joint";
    EXPECT_GT(lowest, 0.45f);
    EXPECT_NEAR(sled.velocity().x, 20.0f, 0.5f) << "nothing braked it";
    EXPECT_EQ(Count("sled.hit:Track"), 1u) << "one landing, no bounces";
}

// A ball pressed so far into a wall that its centre is past the wall's plane: a one-sided wall
// pushes it back to the front, a two-sided one on out through the back.
TEST_F(CollisionTest, AOneSidedWallPushesAShapeBackToItsFront) {
    for (bool oneSided : {true, false}) {
        SCOPED_TRACE(oneSided ? "one-sided" : "two-sided");
        SceneObject& wall = scene->CreateObject("Wall");
        auto& mesh = wall.AddComponent<MeshCollider>();
        // The plane z = 0, its front towards -z (corners anticlockwise seen from there).
        mesh.SetMesh({{-5, -5, 0}, {-5, 5, 0}, {5, 5, 0}, {5, -5, 0}}, {0, 1, 2, 0, 2, 3});
        mesh.oneSided = oneSided;
        RigidBody& ball = BodySphere("Ball", Vec3(0, 0, 0.1f), 0.5f);
        ball.useGravity = false;
        Step(30);
        if (oneSided) EXPECT_LT(ball.position().z, -0.45f) << "back in front of the wall";
        else EXPECT_GT(ball.position().z, 0.45f) << "out through the back";
        engine.DestroyImmediate(&ball.gameObject());
        engine.DestroyImmediate(&wall);
    }
}

TEST_F(CollisionTest, MaterialsDecideGripAndBounce) {
    // Same push on two boxes: one on grippy ground, one on ice (Minimum combine wins).
    auto& grippy =
        StaticBox("Grip", Vec3(-5, -0.5f, 0), Vec3(8, 1, 8)).GetComponent<BoxCollider>()->material;
    grippy.friction = 1.0f;
    auto& ice =
        StaticBox("Ice", Vec3(5, -0.5f, 0), Vec3(8, 1, 8)).GetComponent<BoxCollider>()->material;
    ice.friction = 0.0f;
    ice.frictionCombine = MaterialCombine::Minimum;
    auto& a = BodyBox("OnGrip", Vec3(-5, 0.5f, 0), Vec3(1));
    auto& b = BodyBox("OnIce", Vec3(5, 0.5f, 0), Vec3(1));
    Step(10);
    a.setVelocity(Vec3(0, 0, 4));
    b.setVelocity(Vec3(0, 0, 4));
    Step(25);
    EXPECT_LT(a.velocity().z, 0.5f);
    EXPECT_NEAR(b.velocity().z, 4.0f, 0.05f);

    // A bouncy ball on a bouncy floor comes back up.
    SceneObject& pad = StaticBox("Pad", Vec3(0, -0.5f, 20), Vec3(4, 1, 4));
    pad.GetComponent<BoxCollider>()->material.bounciness = 0.8f;
    auto& ball = BodySphere("Ball", Vec3(0, 3, 20), 0.5f);
    ball.gameObject().GetComponent<SphereCollider>()->material.bounciness = 0.8f;
    float lowest = 10.0f, peakAfter = 0.0f;
    bool falling = true;
    for (int i = 0; i < 100; ++i) {
        Step();
        const float y = ball.position().y;
        if (falling && ball.velocity().y > 0.0f) falling = false;
        if (falling) lowest = std::min(lowest, y);
        else peakAfter = std::max(peakAfter, y);
    }
    EXPECT_LT(lowest, 0.6f);
    EXPECT_GT(peakAfter, 1.5f) << "bounced back up";
}

}  // namespace
}  // namespace physics_test
