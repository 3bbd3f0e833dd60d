// Contacts slide over the joints between a mesh's triangles by each triangle's edge angles. The
// angles are worked out for a triangle when a contact first touches it (EnsureEdges); each
// triangle must get exactly what Bullet's pass over the whole mesh gave it, or races would change.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshRayGrid.h"
#include "platform/physics/PhysicsInternal.h"

namespace physics_test {
namespace {

// The whole-mesh pass as the game ran it when the mesh was built: neighbours found through the
// mesh's grid where it has one.
class WholeMesh final : public btBvhTriangleMeshShape {
public:
    WholeMesh(btStridingMeshInterface* mesh, const MeshRayGrid* grid)
        : btBvhTriangleMeshShape(mesh, true, grid == nullptr), grid_(grid) {}
    void processAllTriangles(btTriangleCallback* callback, const btVector3& lo,
                             const btVector3& hi) const override {
        if (grid_) grid_->ForEachInBox(lo, hi, *callback);
        else btBvhTriangleMeshShape::processAllTriangles(callback, lo, hi);
    }

private:
    const MeshRayGrid* grid_;
};

// A walled ring with hills, cut into `sections`; each section's road is two triangles, and
// where the hills turn the road folds at its joints.
void Ring(int sections, std::vector<Vec3>& v, std::vector<uint32_t>& idx) {
    auto vertex = [&](float a, float r, float y) {
        v.emplace_back(r * std::cos(a), y, r * std::sin(a));
        return uint32_t(v.size() - 1);
    };
    for (int k = 0; k < sections; ++k) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(k) / float(sections);
        const float b = 2.0f * std::numbers::pi_v<float> * float(k + 1) / float(sections);
        const float ya = 2.0f * std::sin(3.0f * a), yb = 2.0f * std::sin(3.0f * b);
        for (float r : {111.0f, 129.0f}) {
            const uint32_t a0 = vertex(a, r, ya), a1 = vertex(a, r, ya + 3.0f);
            const uint32_t b0 = vertex(b, r, yb), b1 = vertex(b, r, yb + 3.0f);
            idx.insert(idx.end(), {a0, a1, b1, a0, b1, b0});
        }
        const uint32_t r0 = vertex(a, 111.0f, ya), r1 = vertex(a, 129.0f, ya);
        const uint32_t r2 = vertex(b, 111.0f, yb), r3 = vertex(b, 129.0f, yb);
        idx.insert(idx.end(), {r0, r2, r1, r1, r2, r3});
    }
}

class MeshEdgesTest : public PhysicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(MeshEdgesTest, EachTriangleGetsTheAnglesOfTheWholeMeshPass) {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    Ring(GetParam(), vertices, indices);
    auto& mesh = scene->CreateObject("Track").AddComponent<MeshCollider>();
    mesh.SetMesh(vertices, indices);
    BuiltShape built = BuildShape(mesh, mesh.shape(), Vec3(1.0f), false);
    ASSERT_TRUE(built.shape && built.mesh);
    MeshStorage& m = *built.mesh;
    EXPECT_EQ(m.edges->size(), 0) << "nothing is worked out before a contact asks";

    WholeMesh whole(m.array.get(), m.rayGrid.get());
    btTriangleInfoMap reference;
    btGenerateInternalEdgeInfo(&whole, &reference);
    ASSERT_GT(reference.size(), 0);

    const int triangles = int(m.indices.size() / 3);
    // Asked in an order of their own, some twice.
    for (int t = triangles - 1; t >= 0; t -= 2) EnsureEdges(built.shape.get(), t);
    for (int t = 0; t < triangles; ++t) EnsureEdges(built.shape.get(), t);
    EXPECT_EQ(m.edges->size(), reference.size());
    for (int t = 0; t < triangles; ++t) {
        const btTriangleInfo* want = reference.find(btHashInt(t));
        const btTriangleInfo* got = m.edges->find(btHashInt(t));
        ASSERT_EQ(want != nullptr, got != nullptr) << "triangle " << t;
        if (!want) continue;
        EXPECT_EQ(got->m_flags, want->m_flags) << "triangle " << t;
        EXPECT_EQ(got->m_edgeV0V1Angle, want->m_edgeV0V1Angle) << "triangle " << t;
        EXPECT_EQ(got->m_edgeV1V2Angle, want->m_edgeV1V2Angle) << "triangle " << t;
        EXPECT_EQ(got->m_edgeV2V0Angle, want->m_edgeV2V0Angle) << "triangle " << t;
    }
}

// A few sections: a small mesh, searched through Bullet's tree; many: through the grid.
INSTANTIATE_TEST_SUITE_P(TreeAndGrid, MeshEdgesTest, ::testing::Values(4, 240));

// Found while a body's contact test walks the grid: the walk must go on over every triangle.
TEST_F(PhysicsTest, AContactOnAnUntouchedTriangleLeavesTheWalkUnbroken) {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    Ring(240, vertices, indices);
    auto& mesh = scene->CreateObject("Track").AddComponent<MeshCollider>();
    mesh.SetMesh(vertices, indices);
    BuiltShape built = BuildShape(mesh, mesh.shape(), Vec3(1.0f), false);
    ASSERT_TRUE(built.mesh && built.mesh->rayGrid);
    struct Walk final : btTriangleCallback {
        const btCollisionShape* shape = nullptr;
        std::vector<int> seen;
        void processTriangle(btVector3*, int, int index) override {
            seen.push_back(index);
            EnsureEdges(shape, index);  // as a contact being added would
        }
    };
    Walk nested, plain;
    nested.shape = built.shape.get();
    const btVector3 lo(100, -5, -20), hi(140, 10, 20);
    built.mesh->rayGrid->ForEachInBox(lo, hi, nested);
    built.mesh->rayGrid->ForEachInBox(lo, hi, plain);  // all worked out now: no search inside
    EXPECT_FALSE(plain.seen.empty());
    EXPECT_EQ(nested.seen, plain.seen);
}

}  // namespace
}  // namespace physics_test
