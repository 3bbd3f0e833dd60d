// A static mesh's Bullet shape is handed its local box instead of letting Bullet walk all the
// triangles six times for it; the box must be the one Bullet's own walk gives, to the bit, or
// the broadphase and the triangle tree would change and races with them.
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"

namespace physics_test {
namespace {

// To the bit: -0 and +0 are equal floats, but not the same box to Bullet's arithmetic.
bool SameBits(const btVector3& a, const btVector3& b) {
    for (int k = 0; k < 3; ++k)
        if (std::bit_cast<uint32_t>(a[k]) != std::bit_cast<uint32_t>(b[k])) return false;
    return true;
}

struct MeshCase {
    const char* name;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
};

// A hilly ring of road below the origin (every height negative), with vertices no triangle
// uses far outside it, and corners on -0 and +0.
MeshCase HillyRing(int sections) {
    MeshCase m{"hilly ring", {}, {}};
    m.vertices.emplace_back(5000.0f, 900.0f, -5000.0f);  // used by no triangle
    for (int k = 0; k < sections; ++k) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(k) / float(sections);
        const float b = 2.0f * std::numbers::pi_v<float> * float(k + 1) / float(sections);
        const float ya = -3.0f + std::sin(3.0f * a), yb = -3.0f + std::sin(3.0f * b);
        const auto at = [&](float angle, float r, float y) {
            m.vertices.emplace_back(r * std::cos(angle), y, r * std::sin(angle));
            return uint32_t(m.vertices.size() - 1);
        };
        const uint32_t r0 = at(a, 111.0f, ya), r1 = at(a, 129.0f, ya);
        const uint32_t r2 = at(b, 111.0f, yb), r3 = at(b, 129.0f, yb);
        m.indices.insert(m.indices.end(), {r0, r2, r1, r1, r2, r3});
    }
    m.vertices.emplace_back(-0.0f, -0.0f, 0.0f);
    m.vertices.emplace_back(0.0f, -0.5f, -0.0f);
    m.vertices.emplace_back(1.0f, -0.5f, 1.0f);
    const auto n = uint32_t(m.vertices.size());
    m.indices.insert(m.indices.end(), {n - 3, n - 2, n - 1});
    return m;
}

MeshCase Flat(float y) {
    MeshCase m{"two triangles at one height", {}, {}};
    m.vertices = {{-4, y, -4}, {4, y, -4}, {4, y, 4}, {-4, y, 4}, {-0.0f, y, 0.0f}};
    m.indices = {0, 2, 1, 0, 3, 2, 4, 2, 1};
    return m;
}

// +0 and -0 at the extremes, the triangles meeting them in another order than the vertices
// stand in: Bullet keeps the corner its walk meets first.
MeshCase MixedZeros() {
    MeshCase m{"+0 and -0 corners", {}, {}};
    m.vertices = {{0.0f, 0.0f, 0.0f}, {4, -1, -4}, {4, -1, 4}, {-0.0f, -0.0f, -0.0f}};
    m.indices = {3, 2, 1, 0, 2, 1};
    return m;
}

TEST_F(PhysicsTest, AStaticMeshShapeHasTheBoxBulletWorksOut) {
    const MeshCase cases[] = {HillyRing(4), HillyRing(240), Flat(0.0f),
                              Flat(-0.0f),  Flat(-2.5f),    MixedZeros()};
    for (const MeshCase& c : cases) {
        const std::string what =
            std::string(c.name) + ", " + std::to_string(c.indices.size() / 3) + " triangles";
        auto& mesh = scene->CreateObject("Track").AddComponent<MeshCollider>();
        mesh.SetMesh(c.vertices, c.indices);
        BuiltShape built = BuildShape(mesh, mesh.shape(), Vec3(1.0f), false);
        ASSERT_TRUE(built.shape && built.mesh) << what;
        const auto* shape = dynamic_cast<const btTriangleMeshShape*>(built.shape.get());
        ASSERT_TRUE(shape) << what;

        // Bullet's own walk, over the same arrays without a box given.
        const MeshStorage& m = *built.mesh;
        btTriangleIndexVertexArray plain(
            int(m.indices.size() / 3), const_cast<int*>(m.indices.data()), int(3 * sizeof(int)),
            int(m.vertices.size() / 3), const_cast<btScalar*>(m.vertices.data()),
            int(3 * sizeof(btScalar)));
        ASSERT_FALSE(plain.hasPremadeAabb());
        const btBvhTriangleMeshShape reference(&plain, true, false);
        EXPECT_TRUE(SameBits(shape->getLocalAabbMin(), reference.getLocalAabbMin())) << what;
        EXPECT_TRUE(SameBits(shape->getLocalAabbMax(), reference.getLocalAabbMax())) << what;
    }
}

}  // namespace
}  // namespace physics_test
