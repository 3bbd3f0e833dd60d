// Ray casts and sphere casts: layer masks, triggers, compound parts, meshes, bad input.
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class QueryTest : public PhysicsTest {
protected:
    // Along +z from the origin: a trigger at z = 2, a Default wall at z = 5, a Track wall at
    // z = 10 and a wall on layer 7 at z = 15; each 1 m thick.
    void SetUp() override {
        StaticBox("Trigger", Vec3(0, 0, 2), Vec3(4, 4, 1), LayerMask::kDefault, true);
        StaticBox("Wall", Vec3(0, 0, 5), Vec3(4, 4, 1), LayerMask::kDefault);
        StaticBox("TrackWall", Vec3(0, 0, 10), Vec3(4, 4, 1), LayerMask::kTrack);
        StaticBox("Layer7", Vec3(0, 0, 15), Vec3(4, 4, 1), 7);
    }
};

struct RayCase {
    const char* name;
    uint32_t mask;
    QueryTriggers triggers;
    const char* expected;  // "" = no hit
    float distance;
};

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RayMaskTest : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayMaskTest, NearestColliderTheMaskAndTriggerChoiceLetThrough) {
    const RayCase c = GetParam();
    RaycastHit hit;
    const bool found = Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.0f, c.mask, c.triggers);
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    ASSERT_TRUE(hit.collider);
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, RayMaskTest,
    ::testing::Values(
        RayCase{"Everything", Physics::kAllLayers, QueryTriggers::Ignore, "Wall", 4.5f},
        RayCase{"TriggersAsked", Physics::kAllLayers, QueryTriggers::Collide, "Trigger", 1.5f},
        RayCase{"TrackOnly", LayerMask::GetMask("Track"), QueryTriggers::Ignore, "TrackWall", 9.5f},
        RayCase{"DefaultMaskedOut", ~LayerMask::GetMask("Default"), QueryTriggers::Collide,
                "TrackWall", 9.5f},
        RayCase{"NumberedLayer", 1u << 7, QueryTriggers::Ignore, "Layer7", 14.5f},
        RayCase{"NamedLayersNotThere", LayerMask::GetMask("IgnoreCollision"),
                QueryTriggers::Collide, "", 0.0f},
        RayCase{"NoLayers", 0u, QueryTriggers::Collide, "", 0.0f}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(QueryTest, RayStopsShortOfMaxDistanceAndStartsPastOrigin) {
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 4.0f));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 4.6f));
    // Direction length does not matter; a ray from behind the walls looking away hits nothing.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 25), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 20), Vec3(0, 0, 1)));
}

TEST_F(QueryTest, BadRaysReportNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), 100.0f));
    EXPECT_FALSE(Physics::Raycast(Vec3(nan, 0, 0), Vec3(0, 0, 1), 100.0f));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), -1.0f));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), nan));
    RaycastHit hit;
    EXPECT_FALSE(Physics::SphereCast(Vec3(0), -1.0f, Vec3(0, 0, 1), hit, 100.0f));
    EXPECT_TRUE(Physics::RaycastAll(Vec3(0), Vec3(0), 100.0f).empty());
}

TEST_F(QueryTest, RaycastAllReturnsEveryColliderNearestFirst) {
    auto hits = Physics::RaycastAll(Vec3(0), Vec3(0, 0, 1), 100.0f, Physics::kAllLayers,
                                    QueryTriggers::Collide);
    ASSERT_EQ(hits.size(), 4u);
    const char* order[] = {"Trigger", "Wall", "TrackWall", "Layer7"};
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(hits[i].collider->gameObject().name(), order[i]);
    EXPECT_EQ(Physics::RaycastAll(Vec3(0), Vec3(0, 0, 1), 100.0f).size(), 3u)
        << "triggers left out by default";
}

TEST_F(QueryTest, LayerChangesApplyToTheNextQuery) {
    SceneObject* wall = scene->Find("Wall");
    wall->setLayer(LayerMask::NameToLayer("IgnoreCollision"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.0f,
                                 ~LayerMask::GetMask("IgnoreCollision")));
    EXPECT_EQ(hit.collider->gameObject().name(), "TrackWall");
    // Rays see the IgnoreCollision layer by default: opponents sense racers that are on it.
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
}

TEST_F(QueryTest, SphereCastReportsTheFirstSurfaceTheSphereTouches) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 1.5f, 0), 0.5f, Vec3(0, 0, 1), hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    EXPECT_NEAR(hit.distance, 4.0f, 0.05f);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.05f);
    // Off to the side the sphere's rim still catches the wall's edge a ray would miss.
    EXPECT_FALSE(Physics::Raycast(Vec3(2.3f, 0, 0), Vec3(0, 0, 1), 7.0f));
    EXPECT_TRUE(Physics::SphereCast(Vec3(2.3f, 0, 0), 0.5f, Vec3(0, 0, 1), hit, 7.0f));
    // A sphere that starts inside the wall does not report it.
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 0, 5), 0.2f, Vec3(0, 0, 1), hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "TrackWall");
}

TEST_F(QueryTest, CompoundPartsAreReportedOneByOneWithTheirOwnLayers) {
    // A racer at z = -5: a body box on Default in front, a rider box on IgnoreCollision above it.
    SceneObject& racer = scene->CreateObject("Racer");
    racer.transform().setPosition(Vec3(0, 0, -5));
    auto& rb = racer.AddComponent<RigidBody>();
    rb.isKinematic = true;
    SceneObject& chassis = racer.CreateChild("Chassis");
    chassis.AddComponent<BoxCollider>().size = Vec3(1);
    SceneObject& rider = racer.CreateChild("Rider");
    rider.transform().setLocalPosition(Vec3(0, 1.5f, 0));
    rider.setLayer(LayerMask::kIgnoreCollision);
    rider.AddComponent<BoxCollider>().size = Vec3(1);
    Step();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 1.5f, -10), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Rider");
    EXPECT_EQ(hit.rigidbody(), &rb);
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -10), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Chassis");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // With the rider's layer masked out, the ray at rider height goes on to the wall.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 1.5f, -10), Vec3(0, 0, 1), hit, 100.0f,
                                 ~LayerMask::GetMask("IgnoreCollision")));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
}

TEST_F(QueryTest, MeshHitsNameTheirTriangleAndFaceTheRay) {
    MeshCollider& track = FlatTrack(-3.0f, 4, 1.0f);  // 4 x 4 cells from -2 to 2
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1.7f, 0, -1.2f), Vec3(0, -1, 0), hit));
    EXPECT_EQ(&*hit.collider, &track);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // Cell (x = 3, z = 0): triangles 6 and 7; the point lies in the second (b, c, d) half.
    EXPECT_EQ(hit.triangleIndex, 7);
    // From below, the same surface faces the other way.
    ASSERT_TRUE(Physics::Raycast(Vec3(1.7f, -6, -1.2f), Vec3(0, 1, 0), hit));
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-3f);
}

TEST_F(QueryTest, SphereCastsMeetAMeshWhoseRaysGoThroughItsGrid) {
    // 32 triangles: enough for a ray grid; sphere casts still go through Bullet's tree.
    MeshCollider& track = FlatTrack(-3.0f, 4, 1.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1.7f, 0, -1.2f), Vec3(0, -1, 0), hit));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Physics::SphereCast(Vec3(1.7f, 0, -1.2f), 0.5f, Vec3(0, -1, 0), hit, 10.0f))
            << "cast " << i;
        EXPECT_EQ(&*hit.collider, &track);
        EXPECT_NEAR(hit.distance, 2.5f, 1e-2f);
        EXPECT_NEAR(hit.point.y, -3.0f, 1e-2f);
    }
}

TEST_F(QueryTest, ARayLeavesOutTheBodyItIsToldToIgnore) {
    // A racer's body around the origin; its sensor looks out from inside it.
    RigidBody& self = BodyBox("Self", Vec3(0, 0, -1), Vec3(2, 2, 4));
    self.isKinematic = true;
    Step();
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(Vec3(0, 0, -6), Vec3(0, 0, 1), hit, 100.0f, Physics::kAllLayers,
                                QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Self") << "seen from outside";
    ASSERT_TRUE(world().Raycast(Vec3(0, 0, -6), Vec3(0, 0, 1), hit, 100.0f, Physics::kAllLayers,
                                QueryTriggers::Ignore, &self));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall") << "looked through";
    // Another body is still seen while this one is left out.
    RigidBody& other = BodyBox("Other", Vec3(0, 0, 3), Vec3(1));
    other.isKinematic = true;
    ASSERT_TRUE(world().Raycast(Vec3(0, 0, -1), Vec3(0, 0, 1), hit, 100.0f, Physics::kAllLayers,
                                QueryTriggers::Ignore, &self));
    EXPECT_EQ(hit.collider->gameObject().name(), "Other");
}

TEST_F(QueryTest, RaysSeeObjectsAddedRemovedAndMovedSinceTheLastQuery) {
    RaycastHit hit;
    const auto nearest = [&](Vec3 from) {
        return Physics::Raycast(from, Vec3(0, 0, 1), hit, 100.0f)
                   ? hit.collider->gameObject().name()
                   : std::string("-");
    };
    EXPECT_EQ(nearest(Vec3(0)), "Wall");
    SceneObject& added = StaticBox("Added", Vec3(0, 0, 3), Vec3(4, 4, 1));
    EXPECT_EQ(nearest(Vec3(0)), "Added");
    engine.DestroyImmediate(&added);
    EXPECT_EQ(nearest(Vec3(0)), "Wall");

    // A still collider moved by its parent between steps is found at its new place after the
    // next step.
    SceneObject& holder = scene->CreateObject("Holder");
    SceneObject& plate = StaticBox("Plate", Vec3(0, 0, 8), Vec3(4, 4, 1));
    plate.SetParent(&holder);
    Step();
    EXPECT_EQ(nearest(Vec3(0, 0, 6)), "Plate");
    holder.transform().setPosition(Vec3(0, 0, -4));  // the plate now at z = 4, behind the ray
    Step();
    EXPECT_EQ(nearest(Vec3(0, 0, 6)), "TrackWall");
    EXPECT_EQ(nearest(Vec3(0, 0, 0)), "Plate");

    // A moving body is found where the last step left it, not where the step began, and at
    // once where a teleport puts it. The rays cross its path sideways.
    RigidBody& ball = BodySphere("Ball", Vec3(20, 0.4f, 0), 0.5f);
    ball.useGravity = false;
    ball.setVelocity(Vec3(0, 0, 50));  // a metre per step
    Step();
    const float z = ball.position().z;
    ASSERT_GT(z, 0.9f);
    const auto across = [&](Vec3 from) {
        return Physics::Raycast(from, Vec3(1, 0, 0), hit, 10.0f) ? hit.collider->gameObject().name()
                                                                 : std::string("-");
    };
    EXPECT_EQ(across(Vec3(15, 0.4f, z)), "Ball");
    EXPECT_EQ(across(Vec3(15, 0.4f, 0)), "-") << "not where it started";
    ball.Teleport(Vec3(20, 0.4f, 8), Quat(1, 0, 0, 0));
    EXPECT_EQ(across(Vec3(15, 0.4f, 8)), "Ball");
    EXPECT_EQ(across(Vec3(15, 0.4f, z)), "-");
}

// Rays cast together find what each would find alone: short and long ones, lots larger than
// the batch takes at once, rays that cannot hit anything, and after the world changed between
// two batches.
TEST_F(QueryTest, RaysCastTogetherFindWhatTheyWouldFindAlone) {
    MeshCollider& track = FlatTrack(-1.0f, 8, 2.0f);  // a floor with a ray grid, -8..8
    RigidBody& self = BodyBox("Self", Vec3(0, 0, -3), Vec3(1, 1, 2));
    self.isKinematic = true;
    for (int i = 0; i < 6; ++i) {  // a ring of bodies round the rays' start
        const float a = float(i) * 1.047f;
        RigidBody& other =
            BodySphere("Other" + std::to_string(i),
                       Vec3(3.0f * std::cos(a), 0.3f, -3.0f + 3.0f * std::sin(a)), 0.8f);
        other.isKinematic = true;
    }
    Step();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), length(0.5f, 9.0f);
    const Vec3 from(0, 0.2f, -3);
    int hits = 0, bodies = 0, floor = 0;
    auto cast = [&](std::vector<BatchRay>& rays, const std::string& what) {
        world().RaycastBatch(rays, Physics::kAllLayers, QueryTriggers::Ignore, &self);
        for (size_t i = 0; i < rays.size(); ++i) {
            const BatchRay& r = rays[i];
            SCOPED_TRACE(what + ", ray " + std::to_string(i));
            RaycastHit alone;
            const bool a = world().Raycast(r.origin, r.direction, alone, r.maxDistance,
                                           Physics::kAllLayers, QueryTriggers::Ignore, &self);
            ASSERT_EQ(a, r.hit);
            if (!a) continue;
            ++hits;
            if (alone.rigidbody()) ++bodies;
            if (alone.collider.get() == &track) ++floor;
            EXPECT_EQ(alone.collider.get(), r.info.collider.get());
            EXPECT_EQ(alone.distance, r.info.distance);
            EXPECT_EQ(alone.point, r.info.point);
            EXPECT_EQ(alone.normal, r.info.normal);
            EXPECT_EQ(alone.triangleIndex, r.info.triangleIndex);
        }
    };
    // Lots of 1 to 20 rays from one place (a batch takes 8 at a time), some from beside it,
    // a few of them long.
    for (int lot = 0; lot < 40; ++lot) {
        std::vector<BatchRay> rays(size_t(1 + lot % 20));
        for (BatchRay& r : rays) {
            r.origin = (rng() % 3 == 0) ? from + Vec3(unit(rng), 0.0f, unit(rng)) : from;
            r.direction = Vec3(unit(rng), 0.3f * unit(rng), unit(rng));
            r.maxDistance = rng() % 5 == 0 ? 25.0f : length(rng);
        }
        cast(rays, "lot " + std::to_string(lot));
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(bodies, 40) << "the rays should meet the other bodies often enough";
    EXPECT_GT(floor, 20) << "and the floor's grid";
    // Rays that cannot hit anything beside ones that do: no direction, no length, not a number.
    std::vector<BatchRay> odd(4);
    odd[0] = {from, Vec3(0.0f), 5.0f};
    odd[1] = {from, Vec3(0, 0, 1), 0.0f};
    odd[2] = {from, Vec3(std::nanf(""), 0, 1), 5.0f};
    odd[3] = {from, Vec3(0, -1, 0), 5.0f};
    for (BatchRay& r : odd) r.hit = true;  // the cast sets every answer
    cast(odd, "odd rays");
    EXPECT_FALSE(odd[0].hit || odd[1].hit || odd[2].hit);
    EXPECT_TRUE(odd[3].hit) << "the floor under the start";
    // Something added and something moved since the last batch.
    std::vector<BatchRay> ahead(2, BatchRay{from, Vec3(0, 0, 1), 9.0f});
    ahead[1].origin += Vec3(0.2f, 0, 0);
    SceneObject& added = StaticBox("Added", Vec3(0, 0, 0), Vec3(3, 3, 0.5f));
    cast(ahead, "after an object was added");
    ASSERT_TRUE(ahead[0].hit);
    EXPECT_EQ(ahead[0].info.collider->gameObject().name(), "Added");
    engine.DestroyImmediate(&added);
    scene->Find("Other0")->GetComponent<RigidBody>()->Teleport(Vec3(0, 0.3f, 0), Quat(1, 0, 0, 0));
    cast(ahead, "after a body was put in the way");
    ASSERT_TRUE(ahead[0].hit);
    EXPECT_EQ(ahead[0].info.collider->gameObject().name(), "Other0");
}

// A racer riding round a walled ring looks out every frame with a batch of rays, the batches
// sharing one cache of the walls' triangles near it: each ray finds what it would find alone,
// as the racer leaves the region the cache holds triangles for, and after the walls were built
// anew between two looks.
class RayGroupCacheTest : public PhysicsTest {
protected:
    // Two walls 3 m high either side of a road 12 m wide round a ring of radius r, in sections.
    MeshCollider& Walls(const std::string& name, float r, int sections = 90) {
        SceneObject& o = scene->CreateObject(name);
        std::vector<Vec3> v;
        std::vector<uint32_t> idx;
        for (int k = 0; k < sections; ++k) {
            const float a = 6.2831853f * float(k) / float(sections);
            const float b = 6.2831853f * float(k + 1) / float(sections);
            for (float w : {r - 6.0f, r + 6.0f}) {
                const uint32_t base = uint32_t(v.size());
                v.insert(v.end(), {Vec3(w * std::cos(a), -0.2f, w * std::sin(a)),
                                   Vec3(w * std::cos(a), 3.0f, w * std::sin(a)),
                                   Vec3(w * std::cos(b), -0.2f, w * std::sin(b)),
                                   Vec3(w * std::cos(b), 3.0f, w * std::sin(b))});
                idx.insert(idx.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
            }
        }
        auto& mesh = o.AddComponent<MeshCollider>();
        mesh.SetMesh(std::move(v), std::move(idx));
        return mesh;
    }
};

TEST_F(RayGroupCacheTest, RaysCastWithACacheFindWhatTheyWouldFindAlone) {
    MeshCollider* walls = &Walls("Walls", 80.0f);
    RigidBody& self = BodyBox("Self", Vec3(80, 0.5f, 0), Vec3(1, 1, 2));
    self.isKinematic = true;
    for (int i = 0; i < 5; ++i) {  // other racers on the road ahead
        const float a = 0.15f * float(i + 1);
        BodySphere("Other" + std::to_string(i),
                   Vec3((80.0f + 3.0f * float(i % 3 - 1)) * std::cos(a), 0.5f,
                        (80.0f + 3.0f * float(i % 3 - 1)) * std::sin(a)),
                   0.6f)
            .isKinematic = true;
    }
    Step();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), length(1.0f, 18.0f);
    RayGroupCache cache;
    int walled = 0, bodies = 0, misses = 0;
    for (int look = 0; look < 400; ++look) {
        if (look == 250) {  // the walls built anew, a little wider
            engine.DestroyImmediate(&walls->gameObject());
            walls = &Walls("Wider", 80.5f, 60);
            Step();
        }
        // Half a metre a look round the ring, weaving across the road.
        const float a = 0.00625f * float(look);
        const float r = 80.0f + 4.0f * std::sin(0.1f * float(look));
        const Vec3 at(r * std::cos(a), 0.5f, r * std::sin(a));
        self.Teleport(at, Quat(1, 0, 0, 0));
        BatchRay rays[7];
        for (BatchRay& ray : rays) {
            ray.origin = at;
            ray.direction = Vec3(unit(rng), 0.1f * unit(rng), unit(rng));
            ray.maxDistance = length(rng);
        }
        world().RaycastBatch(rays, Physics::kAllLayers, QueryTriggers::Ignore, &self, &cache);
        for (int k = 0; k < 7; ++k) {
            const BatchRay& ray = rays[k];
            SCOPED_TRACE("look " + std::to_string(look) + " ray " + std::to_string(k));
            RaycastHit alone;
            const bool a1 = world().Raycast(at, ray.direction, alone, ray.maxDistance,
                                            Physics::kAllLayers, QueryTriggers::Ignore, &self);
            ASSERT_EQ(ray.hit, a1);
            if (!a1) {
                ++misses;
                continue;
            }
            (alone.rigidbody() ? bodies : walled)++;
            EXPECT_EQ(alone.collider.get(), ray.info.collider.get());
            EXPECT_EQ(alone.distance, ray.info.distance);
            EXPECT_EQ(alone.normal, ray.info.normal);
            EXPECT_EQ(alone.triangleIndex, ray.info.triangleIndex);
        }
    }
    EXPECT_GT(walled, 300) << "the rays should meet the walls often enough to mean something";
    EXPECT_GT(bodies, 20);
    EXPECT_GT(misses, 300);
}

// A racer's shape: a capsule lying along z (ends rounded, radius 0.45, 2 m long) and a ball on
// top, on a kinematic body at (30, 0, 0) rotated 90 degrees, so the capsule lies along x.
class BodyShapeRayTest : public PhysicsTest {
protected:
    void SetUp() override {
        SceneObject& racer = scene->CreateObject("Racer");
        racer.transform().setPosition(Vec3(30, 0, 0));
        racer.transform().setEulerAngles(Vec3(0, 90, 0));
        racer.AddComponent<RigidBody>().isKinematic = true;
        SceneObject& shell = racer.CreateChild("Shell");
        auto& capsule = shell.AddComponent<CapsuleCollider>();
        capsule.radius = 0.45f;
        capsule.height = 2.0f;
        capsule.direction = 2;
        SceneObject& head = racer.CreateChild("Head");
        head.transform().setLocalPosition(Vec3(0, 1.2f, 0));
        head.AddComponent<SphereCollider>().radius = 0.3f;
        Step();
    }
    std::string Hit(Vec3 from, Vec3 to, float* distance = nullptr) {
        RaycastHit hit;
        if (!Physics::Raycast(from, to - from, hit, glm::length(to - from))) return "-";
        if (distance) *distance = hit.distance;
        return hit.collider->gameObject().name();
    }
};

TEST_F(BodyShapeRayTest, CapsuleAndBallPartsAreMetWhereTheirSurfacesAre) {
    struct Case {
        const char* name;
        Vec3 from, to;
        const char* part;
        float distance;  // to the surface, when hit
    };
    const Case cases[] = {
        {"side, square on", {30.3f, 0, -5}, {30.3f, 0, 5}, "Shell", 5.0f - 0.45f},
        {"rounded end, along the axis", {20, 0, 0}, {40, 0, 0}, "Shell", 10.0f - 1.0f},
        {"rounded end, off the axis",
         {20, 0.3f, 0},
         {40, 0.3f, 0},
         "Shell",
         10.0f - 0.55f - std::sqrt(0.45f * 0.45f - 0.09f)},
        {"passing 5 cm outside the side", {30, 0.5f, -5}, {30, 0.5f, 5}, "-", 0},
        {"passing beyond the end", {31.5f, 0, -5}, {31.5f, 0, 5}, "-", 0},
        {"stopping short of it", {30, 0, -5}, {30, 0, -0.5f}, "-", 0},
        {"the ball on top", {30, 1.2f, -5}, {30, 1.2f, 5}, "Head", 5.0f - 0.3f},
        {"starting inside the capsule", {30.5f, 0, 0}, {30.5f, 0, 5}, "-", 0},
    };
    for (const Case& c : cases) {
        float distance = -1;
        EXPECT_EQ(Hit(c.from, c.to, &distance), c.part) << c.name;
        if (std::string(c.part) != "-") {
            EXPECT_NEAR(distance, c.distance, 1e-3f) << c.name;
        }
    }
}

// A road strip: a hilly, banked ring of 72 cross-sections, 12 m wide, round (0, 0, 300).
class StripTest : public PhysicsTest {
protected:
    static constexpr int kSections = 72;
    static constexpr float kRadius = 60.0f;
    static constexpr float kHalfWidth = 6.0f;

    MeshCollider& Ring(bool strip, bool scrambled = false) {
        SceneObject& o = scene->CreateObject("Road");
        o.setLayer(LayerMask::kTrack);
        std::vector<Vec3> v;
        std::vector<uint32_t> idx;
        for (int k = 0; k < kSections; ++k) {
            const float a = 2.0f * float(M_PI) * float(k) / float(kSections);
            // Round from +x towards +z, so the right edge (+x at the start) is the outer one.
            const Vec3 centre(kRadius * std::cos(a), 4.0f * std::sin(3.0f * a),
                              300.0f + kRadius * std::sin(a));
            const Vec3 out(std::cos(a), 0.0f, std::sin(a));
            const float bank = 0.15f * std::sin(2.0f * a);  // rise per metre outwards
            v.push_back(centre - out * kHalfWidth - Vec3(0, bank * kHalfWidth, 0));
            v.push_back(centre + out * kHalfWidth + Vec3(0, bank * kHalfWidth, 0));
        }
        for (uint32_t k = 0; k < uint32_t(kSections); ++k) {
            const uint32_t a = 2 * k, b = 2 * ((k + 1) % uint32_t(kSections));
            if (scrambled && k == 5) idx.insert(idx.end(), {a, b + 1, b, a, a + 1, b + 1});
            else idx.insert(idx.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
        auto& mesh = o.AddComponent<MeshCollider>();
        mesh.strip = strip;
        mesh.SetMesh(std::move(v), std::move(idx));
        Step();
        return mesh;
    }
    bool Down(const Collider& c, Vec3 at, int& quad, RaycastHit& hit) {
        return world().RaycastDownOnStrip(c, at, 0.8f, quad, hit);
    }
};

TEST_F(StripTest, TheStripLookupFindsWhatTheRayFindsAndWalksAlongTheRoad) {
    MeshCollider& road = Ring(true);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * float(M_PI));
    std::uniform_real_distribution<float> across(-kHalfWidth * 0.98f, kHalfWidth * 0.98f);
    int quad = 0;
    float lastAngle = 0.0f;
    for (int i = 0; i < 400; ++i) {
        // Small moves along the ring, as a vehicle makes, and now and then a jump to anywhere.
        const float a = i % 50 == 49 ? angle(rng) : lastAngle + 0.02f;
        lastAngle = a;
        const Vec3 ground(std::cos(a) * (kRadius + across(rng)), 0.0f,
                          300.0f + std::sin(a) * kRadius);
        RaycastHit ray;
        ASSERT_TRUE(Physics::Raycast(ground + Vec3(0, 20, 0), Vec3(0, -1, 0), ray, 40.0f,
                                     1u << LayerMask::kTrack));
        const Vec3 from = ray.point + Vec3(0, 0.2f, 0);
        RaycastHit strip;
        int q = i % 50 == 49 ? ray.triangleIndex / 2 : quad;  // a jump starts from the ray's quad
        ASSERT_TRUE(Down(road, from, q, strip)) << i;
        quad = q;
        SCOPED_TRACE(i);
        EXPECT_EQ(&*strip.collider, &road);
        EXPECT_NEAR(strip.distance, 0.2f, 1e-4f);
        EXPECT_NEAR(strip.point.y, ray.point.y, 1e-4f);
        EXPECT_NEAR(glm::dot(strip.normal, ray.normal), 1.0f, 1e-5f);
        EXPECT_GT(strip.normal.y, 0.9f) << "faces up, banked and sloped";
        EXPECT_EQ(strip.triangleIndex / 2, ray.triangleIndex / 2);
        EXPECT_EQ(quad, strip.triangleIndex / 2);
    }
}

TEST_F(StripTest, OffTheRoadOutOfReachOrNotAStripTheLookupLeavesItToTheRay) {
    MeshCollider& road = Ring(true);
    RaycastHit hit;
    int quad = 0;
    const Vec3 onRoad(kRadius, 0.2f, 300.0f);  // section 0, height 0
    ASSERT_TRUE(Down(road, onRoad, quad, hit));
    EXPECT_NEAR(hit.distance, 0.2f, 1e-4f);
    // Beside the road, inside and outside the ring.
    EXPECT_FALSE(Down(road, onRoad + Vec3(kHalfWidth + 0.5f, 0, 0), quad, hit));
    EXPECT_FALSE(Down(road, onRoad - Vec3(kHalfWidth + 0.5f, 0, 0), quad, hit));
    // Above the road further than the probe reaches, and under it.
    EXPECT_FALSE(Down(road, onRoad + Vec3(0, 2, 0), quad, hit));
    EXPECT_FALSE(Down(road, onRoad - Vec3(0, 1, 0), quad, hit));
    // Half the ring away from the quad it stood on: further than a vehicle goes in a step.
    quad = kSections / 2;
    EXPECT_FALSE(Down(road, onRoad, quad, hit));
    // A quad number out of range starts at the first.
    quad = 10000;
    EXPECT_TRUE(Down(road, onRoad, quad, hit));
    EXPECT_EQ(quad, 0);
    // A mesh not marked as a strip, and one marked but laid out otherwise (with a warning).
    MeshCollider& plain = Ring(false);
    EXPECT_FALSE(Down(plain, onRoad, quad, hit));
    MeshCollider& scrambled = Ring(true, true);
    EXPECT_FALSE(Down(scrambled, onRoad, quad, hit));
    EXPECT_TRUE(Physics::Raycast(onRoad, Vec3(0, -1, 0), hit, 0.8f)) << "still a mesh for rays";
}

}  // namespace
}  // namespace physics_test
