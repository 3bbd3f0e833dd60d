// The ray grid of static meshes: a ray through the grid finds the same nearest triangle as a test
// of every triangle, wherever it starts, however it points.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/MeshRayGrid.h"

namespace physics_test {
namespace {

using engine::MeshRayGrid;

// Bullet's own ray-triangle test, keeping the nearest hit as the world's ray callback does.
struct Nearest final : btTriangleRaycastCallback {
    // The base class starts m_hitFraction at 1, the far end of the ray, so a hit anywhere between
    // the two ends can count.
    Nearest(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    // Bullet calls this only for a crossing nearer than m_hitFraction and stores the returned
    // value there. Each call therefore beats the one before, and overwriting triangle and normal
    // leaves the nearest hit.
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int index) override {
        triangle = index;
        normal = n;
        return fraction;
    }
    // Stays -1 when the ray meets nothing; ExpectSame tells hits from misses by the sign.
    int triangle = -1;
    btVector3 normal{0, 0, 0};
};

// A walled ring like a race track: a road ribbon and two walls, cut into sections.
struct Ring {
    // Flat x, y, z triples; three entries of indices make one triangle.
    std::vector<btScalar> vertices;
    std::vector<int> indices;

    // walls = false: the road alone, a floor (its grid gets smaller cells).
    explicit Ring(int sections, float radius = 120.0f, float halfWidth = 9.0f, bool walls = true) {
        // Adds a fresh vertex each time, so neighbouring sections repeat positions instead of
        // sharing indices. A section with walls adds 12 vertices and 6 triangles, the road alone 4
        // and 2.
        auto vertex = [&](float a, float r, float y) {
            vertices.insert(vertices.end(), {r * std::cos(a), y, r * std::sin(a)});
            return int(vertices.size() / 3 - 1);
        };
        for (int k = 0; k < sections; ++k) {
            const float a = 2.0f * std::numbers::pi_v<float> * float(k) / float(sections);
            const float b = 2.0f * std::numbers::pi_v<float> * float(k + 1) / float(sections);
            // Gentle hills, so the road is not one plane.
            const float ya = 2.0f * std::sin(3.0f * a), yb = 2.0f * std::sin(3.0f * b);
            for (float r : {radius - halfWidth, radius + halfWidth}) {
                if (!walls) break;
                // The walls start 0.3 below the road's edge, so no gap is left at their foot for a
                // ray to slip through.
                const int a0 = vertex(a, r, ya - 0.3f), a1 = vertex(a, r, ya + 3.0f);
                const int b0 = vertex(b, r, yb - 0.3f), b1 = vertex(b, r, yb + 3.0f);
                indices.insert(indices.end(), {a0, a1, b1, a0, b1, b0});
            }
            const int r0 = vertex(a, radius - halfWidth, ya),
                      r1 = vertex(a, radius + halfWidth, ya);
            const int r2 = vertex(b, radius - halfWidth, yb),
                      r3 = vertex(b, radius + halfWidth, yb);
            indices.insert(indices.end(), {r0, r2, r1, r1, r2, r3});
        }
    }

    // Every triangle, through the same ray-triangle test the grid uses.
    Nearest Everything(const btVector3& from, const btVector3& to) const {
        // Triangles are tested in index order, and only a strictly smaller fraction replaces a
        // hit, so of two equal hits the lower index is kept.
        Nearest n(from, to);
        for (size_t t = 0; t < indices.size() / 3; ++t) {
            btVector3 tri[3];
            for (int k = 0; k < 3; ++k) {
                // From triangle to corner to float: corner 1 of triangle 2 is indices[7], and
                // three times that value is where its x lies.
                const size_t v = size_t(indices[3 * t + size_t(k)]) * 3;
                tri[k].setValue(vertices[v], vertices[v + 1], vertices[v + 2]);
            }
            n.processTriangle(tri, 0, int(t));
        }
        return n;
    }
};

MeshRayGrid::Crossing ThroughGrid(const MeshRayGrid& grid, const btVector3& from,
                                  const btVector3& to) {
    MeshRayGrid::Crossing c;
    // Nearest leaves the crossing unwritten when it finds nothing, so the miss is marked here with
    // the same -1 that the full search uses. The limit of 1 covers the whole ray.
    if (!grid.Nearest(from, to, 1, c)) c.triangle = -1;
    return c;
}

// The grid meets triangles with Bullet's test, so it finds the very same crossing, to the bit.
void ExpectSame(const MeshRayGrid::Crossing& cell, const Nearest& all, const std::string& what) {
    // Past this line both searches hit or both missed. A failure leaves only this helper, so the
    // caller's loop goes on to its next ray.
    ASSERT_EQ(cell.triangle >= 0, all.triangle >= 0) << what;
    if (all.triangle < 0) return;
    EXPECT_EQ(cell.triangle, all.triangle) << what;
    EXPECT_EQ(cell.fraction, all.m_hitFraction) << what;
    EXPECT_EQ(cell.normal, all.normal) << what;
}

class MeshRayGridRandomTest : public ::testing::TestWithParam<bool> {};

TEST_P(MeshRayGridRandomTest, RandomRaysFindTheNearestTriangleOfAll) {
    const bool walls = GetParam();
    const Ring ring(180, 120.0f, 9.0f, walls);
    const auto grid = MeshRayGrid::Build(ring.vertices, ring.indices);
    ASSERT_TRUE(grid);
    // A floor's cells are smaller than its triangles (the road's span its 18 m width).
    if (!walls) EXPECT_LT(grid->cellSize(), 9.0f);
    // The fixed seed makes a failing ray repeatable by its number. The distributions may give
    // other values with another standard library, so the hit count below is only checked against a
    // floor.
    std::mt19937 rng(7);
    // The ring's outer wall is at 129 and its surfaces lie between about -2.3 and 5, so rays start
    // outside, above and below it as well as within.
    std::uniform_real_distribution<float> place(-140.0f, 140.0f), height(-4.0f, 6.0f);
    std::uniform_real_distribution<float> length(0.5f, 60.0f), unit(-1.0f, 1.0f);
    int hits = 0;
    for (int i = 0; i < 8000; ++i) {
        const btVector3 from(place(rng), height(rng), place(rng));
        btVector3 dir(unit(rng), 0.3f * unit(rng), unit(rng));
        if (i % 10 == 0) dir = btVector3(0.0f, -1.0f, 0.0f);  // suspension probes
        // A direction this short can't be normalized reliably.
        if (dir.length2() < 1e-6f) continue;
        const btVector3 to = from + dir.normalized() * length(rng);
        const Nearest all = ring.Everything(from, to);
        ExpectSame(ThroughGrid(*grid, from, to), all, "ray " + std::to_string(i));
        if (all.triangle >= 0) ++hits;
    }
    EXPECT_GT(hits, walls ? 800 : 300)
        << "the rays should hit the ring often enough to mean something";
}

INSTANTIATE_TEST_SUITE_P(WallsAndRoad, MeshRayGridRandomTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "WallsAndRoad" : "RoadAlone");
                         });

TEST(MeshRayGridTest, RaysFromOutsideAlongEdgesAndStraightDown) {
    const Ring ring(64);
    const auto grid = MeshRayGrid::Build(ring.vertices, ring.indices);
    ASSERT_TRUE(grid);
    const float r = 120.0f, c = grid->cellSize();
    struct Case {
        const char* name;
        btVector3 from, to;
    };
    // The two vertical rays are 20 long and cross the road near y = 0, at a fraction of about 0.5.
    // The last case has no length: Bullet needs the ends on opposite sides of a triangle's plane,
    // so both searches must report a miss.
    const Case cases[] = {
        {"from far outside, through the ring", {-400, 1, 0.5f}, {400, 1, 0.5f}},
        {"wholly outside the grid", {500, 1, 500}, {600, 1, 520}},
        {"straight down onto the road", {r, 10, 0.2f}, {r, -10, 0.2f}},
        {"straight up from under it", {r, -10, 0.2f}, {r, 10, 0.2f}},
        {"along a cell edge", {-130, 1, -130 + 7 * c}, {130, 1, -130 + 7 * c}},
        {"a point", {r, 1, 0}, {r, 1, 0}},
    };
    for (const Case& k : cases) {
        ExpectSame(ThroughGrid(*grid, k.from, k.to), ring.Everything(k.from, k.to), k.name);
    }
    EXPECT_GE(ring.Everything(cases[0].from, cases[0].to).triangle, 0) << "the test ray must hit";
}

TEST(MeshRayGridTest, AHitFoundBeforeTheMeshIsKept) {
    // Another object was hit first: the grid only reports something nearer.
    const Ring ring(64);
    const auto grid = MeshRayGrid::Build(ring.vertices, ring.indices);
    ASSERT_TRUE(grid);
    // The inner wall stands at 120 - 9 = 111, and 111 / 200 gives the fraction 0.555 expected
    // below.
    const btVector3 from(0, 1, 0.3f), to(200, 1, 0.3f);
    MeshRayGrid::Crossing c;
    ASSERT_TRUE(grid->Nearest(from, to, 1, c));
    EXPECT_NEAR(c.fraction, 0.555f, 0.01f);  // the inner wall
    EXPECT_LT(c.normal.x(), -0.99f) << "the normal faces the ray's start";
    MeshRayGrid::Crossing nearer;
    // A marker that no search put there, to show whether the call writes to it. The limit of 0.1
    // ends the search 20 m along the ray, well short of the wall.
    nearer.triangle = 77;
    EXPECT_FALSE(grid->Nearest(from, to, 0.1f, nearer));
    EXPECT_EQ(nearer.triangle, 77) << "nothing is written when nothing is nearer";
}

// Collects what a box query hands over.
struct Collect final : btTriangleCallback {
    // Repeats are kept, so a triangle handed over twice makes the list differ from the expected
    // one.
    void processTriangle(btVector3*, int, int index) override { got.push_back(index); }
    std::vector<int> got;
};

TEST(MeshRayGridTest, BoxQueriesHandOverEachOverlappingTriangleOnce) {
    const Ring ring(180);
    const auto grid = MeshRayGrid::Build(ring.vertices, ring.indices);
    ASSERT_TRUE(grid);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> place(-150.0f, 150.0f), size(0.1f, 12.0f);
    std::uniform_real_distribution<float> height(-3.0f, 5.0f);
    size_t handed = 0;
    for (int i = 0; i < 3000; ++i) {
        const btVector3 lo(place(rng), height(rng), place(rng));
        const btVector3 hi = lo + btVector3(size(rng), size(rng), size(rng));
        Collect c;
        grid->ForEachInBox(lo, hi, c);
        std::vector<int> expected;
        for (size_t t = 0; t < ring.indices.size() / 3; ++t) {
            // The bounds start inside out, so the first corner sets both.
            btVector3 tlo(INFINITY, INFINITY, INFINITY), thi(-INFINITY, -INFINITY, -INFINITY);
            for (int k = 0; k < 3; ++k) {
                const size_t v = size_t(ring.indices[3 * t + size_t(k)]) * 3;
                const btVector3 p(ring.vertices[v], ring.vertices[v + 1], ring.vertices[v + 2]);
                tlo.setMin(p);
                thi.setMax(p);
            }
            // Overlap is judged by the triangle's bounding box, not its surface, and boxes that
            // merely touch count.
            if (TestAabbAgainstAabb2(tlo, thi, lo, hi)) expected.push_back(int(t));
        }
        // The grid may hand triangles over in any order; expected is already ascending.
        std::sort(c.got.begin(), c.got.end());
        ASSERT_EQ(c.got, expected) << "box " << i;
        handed += c.got.size();
    }
    EXPECT_GT(handed, 1000u) << "the boxes should meet the ring often enough to mean something";
}

// The cells are filled by the first query that reads them, whichever kind it is: each kind,
// asked first of a fresh grid, answers as it does of a grid another query has filled.
TEST(MeshRayGridTest, WhicheverQueryComesFirstFindsTheCellsFilled) {
    const Ring ring(180);
    const btVector3 lo(105.0f, -1.0f, -8.0f), hi(125.0f, 4.0f, 8.0f);
    const btVector3 from(120.0f, 10.0f, 1.0f), to(120.0f, -10.0f, 1.0f);
    const auto filled = MeshRayGrid::Build(ring.vertices, ring.indices);
    ASSERT_TRUE(filled);
    Collect want;
    filled->ForEachInBox(lo, hi, want);
    // Guards against an empty or trivial answer, which every query below could match without
    // reading the cells properly.
    ASSERT_GT(want.got.size(), 4u);
    std::sort(want.got.begin(), want.got.end());
    std::vector<uint32_t> wantIds;
    // This list is compared unsorted below, so a fresh grid must give the same order too, not just
    // the same triangles.
    filled->TrianglesInBox(lo, hi, wantIds);
    // Each call builds another unfilled grid. It lives to the end of the statement that uses it,
    // so no two queries share one.
    const auto fresh = [&] { return MeshRayGrid::Build(ring.vertices, ring.indices); };
    {
        Collect c;
        fresh()->ForEachInBox(lo, hi, c);
        std::sort(c.got.begin(), c.got.end());
        EXPECT_EQ(c.got, want.got);
    }
    {
        Collect c;
        fresh()->ForEachInBoxNested(lo, hi, c);
        std::sort(c.got.begin(), c.got.end());
        EXPECT_EQ(c.got, want.got);
    }
    {
        std::vector<uint32_t> ids;
        fresh()->TrianglesInBox(lo, hi, ids);
        EXPECT_EQ(ids, wantIds);
    }
    EXPECT_TRUE(fresh()->AnyInBox(lo, hi));
    ExpectSame(ThroughGrid(*fresh(), from, to), ring.Everything(from, to), "straight down");
}

TEST(MeshRayGridTest, SmallMeshesAreLeftToTheTree) {
    const Ring tiny(4);  // 24 triangles
    // Build returns null for a mesh this small, and callers must check for it. The smallest mesh
    // these tests demand a grid for is the 180-section road alone, with 360 triangles.
    EXPECT_FALSE(MeshRayGrid::Build(tiny.vertices, tiny.indices));
    const std::vector<btScalar> none;
    const std::vector<int> noIndices;
    EXPECT_FALSE(MeshRayGrid::Build(none, noIndices));
}

}  // namespace
}  // namespace physics_test
