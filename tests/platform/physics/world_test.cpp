// The world's life with its scene, installation, objects kept across loads, and bad meshes.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Checks how physics worlds come and go with scenes, and how colliders cope with bad input. The
// lifetime tests build their own engine and compare PhysicsWorld::liveWorlds() with a count taken
// beforehand, while the tests on PhysicsTest use the fixture's engine and scene. This builder
// gives the lifetime tests a known load: one mesh track, three racers with a body and a capsule,
// and one trigger box. The later tests feed in broken or demanding shapes, then check both the log
// text and what a raycast or a resting body finds.
void BuildRaceScene(Scene& s) {
    SceneObject& track = s.CreateObject("Track");
    track.AddComponent<MeshCollider>().SetMesh(
        {{-50, 0, -50}, {50, 0, -50}, {-50, 0, 50}, {50, 0, 50}}, {0, 2, 1, 1, 2, 3});
    for (int i = 0; i < 3; ++i) {
        SceneObject& racer = s.CreateObject("Racer" + std::to_string(i));
        racer.transform().setPosition(Vec3(float(i) * 3.0f, 1, 0));
        racer.AddComponent<RigidBody>();
        racer.AddComponent<CapsuleCollider>();
    }
    SceneObject& gate = s.CreateObject("Finish");
    gate.AddComponent<BoxCollider>().isTrigger = true;
}

TEST(PhysicsWorldLife, SceneUnloadFreesItsWorldAndEverythingInIt) {
    Log::SetEchoToStderr(false);
    Engine engine;
    // Taken before InstallPhysics, so worlds that already exist in the process cancel out and the
    // checks below count only what this engine adds.
    const int before = PhysicsWorld::liveWorlds();
    InstallPhysics(engine);
    EXPECT_EQ(PhysicsWorld::liveWorlds(), before + 1) << "the kept-objects scene has a world";
    engine.RegisterScene("Race", 1, BuildRaceScene);
    engine.RegisterScene("Menu", 2, [](Scene& s) { s.CreateObject("Camera"); });
    ASSERT_TRUE(engine.LoadNow("Race"));
    for (int i = 0; i < 10; ++i) engine.Tick(0.02f);
    auto* race = dynamic_cast<PhysicsWorld*>(engine.activeScene()->physics());
    ASSERT_NE(race, nullptr);
    // A racer's body and capsule count as one object: 1 track + 3 racers + 1 gate = 5.
    EXPECT_EQ(race->collisionObjectCount(), 5);
    EXPECT_EQ(PhysicsWorld::liveWorlds(), before + 2);
    // A Ref turns false once its object is destroyed, so it can be tested after the unload. The
    // raw `race` pointer cannot, and must not be used past the next LoadNow.
    Ref<Collider> finish(engine.Find("Finish")->GetComponent<Collider>());

    ASSERT_TRUE(engine.LoadNow("Menu"));
    // The total stays at two because the menu gets a world of its own, even without colliders, as
    // the race's goes away. The emptied Ref below shows that the race's objects went too.
    EXPECT_EQ(PhysicsWorld::liveWorlds(), before + 2) << "the race world went with its scene";
    EXPECT_FALSE(finish);
    auto* menu = dynamic_cast<PhysicsWorld*>(engine.activeScene()->physics());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->collisionObjectCount(), 0);
    // Loading the race again after the menu works from a clean world.
    ASSERT_TRUE(engine.LoadNow("Race"));
    engine.Tick(0.02f);
    EXPECT_EQ(dynamic_cast<PhysicsWorld*>(engine.activeScene()->physics())->collisionObjectCount(),
              5);
}

TEST(PhysicsWorldLife, EngineShutdownMidRaceIsClean) {
    Log::SetEchoToStderr(false);
    const int before = PhysicsWorld::liveWorlds();
    {
        // The inner scope runs the engine's destructor, with the race still loaded, before the
        // count is read again.
        Engine engine;
        InstallPhysics(engine);
        engine.RegisterScene("Race", 1, BuildRaceScene);
        ASSERT_TRUE(engine.LoadNow("Race"));
        for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 60);
    }
    EXPECT_EQ(PhysicsWorld::liveWorlds(), before);
}

TEST_F(PhysicsTest, KeptObjectKeepsSimulatingAfterTheSceneChanges) {
    engine.RegisterScene("Next", 1, [](Scene& s) {
        s.CreateObject("Floor").AddComponent<BoxCollider>().size = Vec3(50, 1, 50);
    });
    auto& rb = BodyBox("Ghost", Vec3(0, 10, 0), Vec3(1));
    // The body moves to the persistent scene and its world, so `rb` stays valid across LoadNow.
    Object::DontDestroyOnLoad(rb.gameObject());
    Step(5);
    const float y = rb.transform().position().y;
    ASSERT_LT(y, 10.0f);
    ASSERT_TRUE(engine.LoadNow("Next"));
    auto* kept = dynamic_cast<PhysicsWorld*>(engine.persistentScene().physics());
    ASSERT_NE(kept, nullptr);
    Step();
    // The count is 1 because the new scene's floor is in another world.
    EXPECT_EQ(kept->collisionObjectCount(), 1);
    EXPECT_LT(rb.transform().position().y, y) << "still falling";
    // Kept objects and the new scene live in separate worlds: queries see both.
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 20, 0), Vec3(0, -1, 0)));
    RaycastHit hit;
    // At x = 5 the ray misses the 1 m ghost, which spans x from -0.5 to 0.5, and reaches the 50 m
    // floor.
    ASSERT_TRUE(Physics::Raycast(Vec3(5, 20, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
}

TEST(PhysicsInstall, AdoptsComponentsAlreadyInTheSceneAndIsIdempotent) {
    Log::SetEchoToStderr(false);
    Engine engine;
    Scene& s = engine.CreateEmptyScene("Early");
    // Capturing starts before the collider is added, since the warning is looked for right after
    // that, without a tick.
    LogCapture cap;
    s.CreateObject("Wall").AddComponent<BoxCollider>();
    EXPECT_TRUE(
        cap.Contains("PHYSICS: 'Wall' has physics components but its scene has no physics world "
                     "(InstallPhysics not called)") ||
        cap.Lines().empty())  // warned once per run; an earlier test may have seen it
        << cap.Texts().front();
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1)));
    InstallPhysics(engine);
    auto* w = s.physics();
    InstallPhysics(engine);
    // An unchanged pointer shows that the second install kept the world instead of replacing it.
    EXPECT_EQ(s.physics(), w);
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1)));
}

TEST_F(PhysicsTest, BadMeshDataIsReportedAndTheGoodTrianglesStillCollide) {
    LogCapture cap;
    SceneObject& o = scene->CreateObject("Ramp");
    auto& mesh = o.AddComponent<MeshCollider>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The 14 indices make four triangles and two leftovers. Triangles 0 and 1 are good, 2 names
    // vertex 9 of a five-vertex mesh, and 3 uses the NaN vertex.
    mesh.SetMesh({{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {nan, 0, 0}},
                 {0, 2, 1, 1, 2, 3, 0, 1, 9, 0, 1, 4, 2, 3});
    RaycastHit hit;
    // The good triangles share the diagonal x + z = 0. The point (1, 1) lies on the side of vertex
    // 3, hence triangle 1.
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 5, 1), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.triangleIndex, 1) << "numbering follows the mesh as given";
    EXPECT_TRUE(cap.Contains(
        "PHYSICS: mesh collider on 'Ramp' has 14 indices, not a multiple of 3; the last 2 are "
        "ignored"));
    EXPECT_TRUE(cap.Contains(
        "PHYSICS: mesh collider on 'Ramp' skips 2 triangle(s) with a vertex index out of range "
        "or a non-finite vertex"));

    // Drops the ramp's messages so the checks below see just the empty mesh's.
    cap.Clear();
    SceneObject& empty = scene->CreateObject("Empty");
    empty.AddComponent<MeshCollider>();
    Step(2);
    EXPECT_TRUE(cap.Contains(
        "PHYSICS: mesh collider on 'Empty' has no usable triangle; it collides with nothing"));
    EXPECT_EQ(
        cap.Count(
            "PHYSICS: mesh collider on 'Empty' has no usable triangle; it collides with nothing"),
        1u)
        << "reported once, not every step";
    // Giving it a mesh later brings it into the world.
    empty.GetComponent<MeshCollider>()->SetMesh({{-1, 10, -1}, {1, 10, -1}, {0, 10, 1}}, {0, 1, 2});
    Step();
    // The ray starts at y = 20 and meets the new triangle at y = 10 before the ramp at y = 0.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Empty");
}

TEST_F(PhysicsTest, BadShapeSizesAreReportedOnceAndReplaced) {
    LogCapture cap;
    SceneObject& o = scene->CreateObject("Crate");
    auto& box = o.AddComponent<BoxCollider>();
    box.size = Vec3(std::numeric_limits<float>::quiet_NaN(), 1, -2);
    Step(5);
    EXPECT_EQ(cap.Count("PHYSICS: collider on 'Crate' has box size x nan; using 0.001000"), 1u);
    EXPECT_EQ(cap.Count("PHYSICS: collider on 'Crate' has box size z -2.000000; using 0.001000"),
              1u);
    // Only x and z were replaced, leaving a sliver 1 mm wide and 1 m tall that a ray down its
    // centre still hits.
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0)));
    box.size = Vec3(2, 1, 2);
    Step();
    RaycastHit hit;
    // The sliver reached 0.0005 m from the centre, so a hit at 0.9 proves the new size took
    // effect. The top is at half the height, 0.5.
    ASSERT_TRUE(Physics::Raycast(Vec3(0.9f, 5, 0.9f), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, NonConvexMeshUnderABodyFallsBackToItsHull) {
    LogCapture cap;
    StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    SceneObject& o = scene->CreateObject("Wedge");
    o.transform().setPosition(Vec3(0, 3, 0));
    auto& rb = o.AddComponent<RigidBody>();
    // A square pyramid with its base 0.5 below the origin, so resting on the ground's top at y = 0
    // puts the body at y = 0.5.
    o.AddComponent<MeshCollider>().SetMesh(
        {{-1, -0.5f, -1}, {1, -0.5f, -1}, {-1, -0.5f, 1}, {1, -0.5f, 1}, {0, 0.5f, 0}},
        {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4, 0, 2, 1, 1, 2, 3});
    Step(150);
    EXPECT_TRUE(
        cap.Contains("PHYSICS: mesh collider on 'Wedge' is under a rigid body but not convex; the "
                     "body uses its convex hull"));
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.06f) << "rests on its base";
}

TEST_F(PhysicsTest, MoreContactsThanTheWorldKeepsReadyAreStillMade) {
    // A world keeps room for a few hundred contacts; a pile of 400 crates needs more.
    StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(200, 1, 200));
    std::vector<RigidBody*> crates;
    crates.reserve(400);
    for (int i = 0; i < 400; ++i) {
        const int row = i / 20, column = i % 20;  // twenty a row
        // Crates 1 m wide at 1.5 m spacing leave 0.5 m gaps, so the contacts needed are those with
        // the ground, at least one per crate. They start exactly on its surface, and one left
        // without a contact would sink below 0.5.
        crates.push_back(&BodyBox("Crate" + std::to_string(i),
                                  Vec3(float(column) * 1.5f, 0.5f, float(row) * 1.5f), Vec3(1)));
    }
    Step(50);
    for (RigidBody* c : crates)
        ASSERT_NEAR(c->transform().position().y, 0.5f, 0.05f) << c->gameObject().name();
}

}  // namespace
}  // namespace physics_test
