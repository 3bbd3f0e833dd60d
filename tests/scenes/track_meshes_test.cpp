// The drawn track: the ribbon follows the circuit at the widths the walls and road are built
// with, its surfaces face the right way, banks roll it, and the land carries it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/runtime/Paths.h"
#include "scenes/Terrain.h"
#include "scenes/TrackData.h"
#include "scenes/TrackGeometry.h"
#include "scenes/TrackMeshes.h"

using namespace scenes;
using engine::Vec3;

namespace {

// A rounded square circuit, 160 m across, driven clockwise seen from above.
std::vector<Vec3> SquareNodes() {
    std::vector<Vec3> n;
    for (int k = 0; k < 24; ++k) {
        const float a = 6.2831853f * float(k) / 24.0f;
        const float r = 80.0f / std::pow(std::pow(std::abs(std::cos(a)), 4.0f) +
                                             std::pow(std::abs(std::sin(a)), 4.0f),
                                         0.25f);
        n.emplace_back(r * std::sin(a), 0.0f, r * std::cos(a));
    }
    return n;
}

struct Fixture : ::testing::Test {
    CentreLine line = SampleCentreLine(SquareNodes(), 2.0f);
    TrackProfile profile;
};

// Distance of a point from the centre line sample it lies across from, and its side.
float Lateral(const CentreLine& line, Vec3 p) {
    size_t best = 0;
    float bestD = 1e30f;
    for (size_t i = 0; i < line.size(); ++i) {
        const float d =
            glm::distance(Vec3(p.x, 0, p.z), Vec3(line.position[i].x, 0, line.position[i].z));
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return glm::dot(p - line.position[best], line.right[best]);
}

TEST_F(Fixture, CentreLineIsClosedEvenlySampledAndRightIsToTheRight) {
    ASSERT_GT(line.size(), 200u);
    EXPECT_NEAR(line.length, 4 * 160.0f, 0.15f * 640.0f);  // a rounded square's perimeter
    for (size_t i = 0; i < line.size(); ++i) {
        const float step = glm::distance(line.position[i], line.position[(i + 1) % line.size()]);
        ASSERT_LT(step, 2.5f) << i;
        ASSERT_NEAR(glm::dot(line.forward[i], line.right[i]), 0.0f, 1e-5f);
        // Seen from above (x right, z up the page), right is forward turned clockwise.
        ASSERT_NEAR(line.right[i].x, line.forward[i].z, 1e-5f);
        ASSERT_NEAR(line.right[i].z, -line.forward[i].x, 1e-5f);
    }
    // Clockwise round the origin: the right-hand side points into the loop.
    EXPECT_LT(glm::dot(line.right[0], line.position[0]), 0.0f);
}

TEST_F(Fixture, TooFewNodesGiveNoLineAndNoMesh) {
    EXPECT_EQ(SampleCentreLine({Vec3(0), Vec3(1, 0, 0)}).size(), 0u);
    EXPECT_EQ(SampleCentreLine({Vec3(0), Vec3(0), Vec3(0), Vec3(0)}).size(),
              0u);  // all in one spot
    const CentreLine empty;
    EXPECT_EQ(BuildTrackMesh(empty, profile)->triangleCount(), 0u);
}

TEST_F(Fixture, EachBandLiesAtItsWidthAndTheRoadFacesUp) {
    auto mesh = BuildTrackMesh(line, profile);
    ASSERT_TRUE(mesh->valid());
    ASSERT_EQ(mesh->subMeshes.size(), 5u);
    const float half = profile.halfRoad();
    struct Band {
        int slot;
        float minAbs, maxAbs;
    };
    // Walls stand where the race scene's solid walls are: 2 m past the road's edge.
    EXPECT_FLOAT_EQ(profile.barrierOffset(), half + 2.0f);
    const Band bands[] = {
        {0, 0.0f, half},
        {1, 0.0f, half},
        {2, half, half + profile.kerbWidth},
        {3, half + profile.kerbWidth, profile.barrierOffset()},
        {4, profile.barrierOffset(), profile.barrierOffset() + profile.barrierThickness}};
    for (const Band& b : bands) {
        const engine::SubMesh& s = mesh->subMeshes[size_t(b.slot)];
        ASSERT_GT(s.indexCount, 0u) << b.slot;
        for (uint32_t k = s.firstIndex; k < s.firstIndex + s.indexCount; k += 7) {
            const engine::MeshVertex& v = mesh->vertices[mesh->indices[k]];
            const float lat = std::abs(Lateral(line, v.position));
            ASSERT_GE(lat, b.minAbs - 0.3f) << "slot " << b.slot;
            ASSERT_LE(lat, b.maxAbs + 0.3f) << "slot " << b.slot;
            if (b.slot < 4) {
                ASSERT_GT(v.normal.y, 0.95f) << "slot " << b.slot << " surface not facing up";
            }
        }
    }
}

TEST_F(Fixture, BarrierFacesLookAtTheRoadFromBothSides) {
    auto mesh = BuildTrackMesh(line, profile);
    const engine::SubMesh& walls = mesh->subMeshes[4];
    int left = 0, right = 0, away = 0;
    for (uint32_t k = walls.firstIndex; k < walls.firstIndex + walls.indexCount; k += 3) {
        const engine::MeshVertex& v = mesh->vertices[mesh->indices[k]];
        if (std::abs(v.normal.y) > 0.5f) continue;  // the tops
        const float lat = Lateral(line, v.position);
        if (std::abs(std::abs(lat) - profile.barrierOffset()) > 0.1f) continue;  // the outer faces
        // A step along the normal of a face that looks at the road brings it nearer the centre.
        if (std::abs(Lateral(line, v.position + v.normal)) >= std::abs(lat)) ++away;
        (lat > 0 ? right : left)++;
    }
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);
    EXPECT_EQ(away, 0);
}

TEST_F(Fixture, KerbStripesAlternateRedAndWhite) {
    auto mesh = BuildTrackMesh(line, profile);
    const engine::SubMesh& kerb = mesh->subMeshes[2];
    int changes = 0;
    engine::Vec4 last = mesh->vertices[mesh->indices[kerb.firstIndex]].color;
    // One quad (6 indices) per sample along the right kerb.
    for (uint32_t k = kerb.firstIndex; k < kerb.firstIndex + kerb.indexCount / 2; k += 6) {
        const engine::Vec4 c = mesh->vertices[mesh->indices[k]].color;
        if (c != last) ++changes;
        last = c;
    }
    // A stripe every kerbStripe metres along the lap.
    EXPECT_NEAR(float(changes), line.length / profile.kerbStripe,
                line.length / profile.kerbStripe * 0.1f);
}

TEST_F(Fixture, SkyIsSeenFromInside) {
    auto sky = BuildSkyMesh(1000.0f);
    ASSERT_TRUE(sky->valid());
    for (size_t t = 0; t < sky->triangleCount(); ++t) {
        const Vec3 a = sky->vertices[sky->indices[3 * t]].position;
        const Vec3 b = sky->vertices[sky->indices[3 * t + 1]].position;
        const Vec3 c = sky->vertices[sky->indices[3 * t + 2]].position;
        const Vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-3f) continue;
        ASSERT_LT(glm::dot(face, a + b + c), 0.0f) << "triangle " << t << " faces out of the dome";
    }
}

// A bank rolls the road about the centre line: positive lowers the right-hand edge, and the
// road's faces tilt that way.
TEST_F(Fixture, BankedRoadRollsAboutTheCentreLine) {
    std::vector<float> banks(SquareNodes().size(), 6.0f);
    const CentreLine banked = SampleCentreLine(SquareNodes(), 2.0f, banks);
    ASSERT_EQ(banked.bank.size(), banked.size());
    const float half = profile.halfRoad();
    for (size_t i = 0; i < banked.size(); i += 17) {
        EXPECT_NEAR(banked.bank[i], 6.0f, 1e-4f);
        EXPECT_EQ(banked.Surface(i, 0.0f), banked.position[i]);
        EXPECT_NEAR(banked.Surface(i, -half).y - banked.Surface(i, half).y,
                    2.0f * half * std::tan(glm::radians(6.0f)), 1e-3f);
    }
    // The banks' tangents kept per sample give BankRise's own heights, to the bit.
    CentreLine plain = banked;
    plain.bankSlope.clear();
    for (size_t i = 0; i < banked.size(); ++i)
        for (float lateral : {-half - 3.0f, -1.0f, 0.5f, half + 7.0f}) {
            const Vec3 kept = banked.Surface(i, lateral), worked = plain.Surface(i, lateral);
            ASSERT_EQ(kept, worked) << i;
            ASSERT_EQ(kept.y, plain.position[i].y + BankRise(plain.Fit(i, lateral), 6.0f)) << i;
        }
    auto mesh = BuildTrackMesh(banked, profile);
    const engine::SubMesh& road = mesh->subMeshes[0];
    for (uint32_t k = road.firstIndex; k < road.firstIndex + road.indexCount; k += 30) {
        const engine::MeshVertex& v = mesh->vertices[mesh->indices[k]];
        size_t i = 0;
        float best = 1e30f;
        for (size_t j = 0; j < banked.size(); ++j)
            if (const float d = glm::distance(v.position, banked.position[j]); d < best) {
                best = d;
                i = j;
            }
        ASSERT_NEAR(glm::dot(v.normal, banked.right[i]), std::sin(glm::radians(6.0f)), 0.02f);
    }
}

// The land along every shipped track: the embankments start under the walls just below the
// road's plane, end on the plain, never reach over another stretch of road, and the plain lies
// under the whole road.
TEST(TrackFiles, EmbankmentsCarryTheRoadDownToThePlain) {
    for (const char* name :
         {"GamePlay", "GamePlay2", "GamePlay3", "HarbourLoop", "CanyonRun", "PineValley"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto track =
            LoadTrack(engine::Paths::AssetPath(std::string("tracks/") + name + ".json"), error);
        ASSERT_TRUE(track) << error;
        const CentreLine line = SampleCentreLine(*track, 4.0f);
        const TrackProfile profile = TrackProfile::For(*track);
        const Embankments banks = ShapeEmbankments(line, profile.shoulder());
        for (const Vec3& p : line.position) ASSERT_LT(banks.plain, p.y);
        auto mesh = BuildEmbankmentMesh(line, banks);
        ASSERT_TRUE(mesh->valid());
        ASSERT_GT(mesh->triangleCount(), line.size() * 8);
        // Steep only at a few feet, or where a tight kink draws the banks in (at the sample or
        // its neighbours, whose faces shade it) and their fall is short.
        const size_t row = mesh->vertices.size() / line.size();
        auto drawnIn = [&](size_t k, float side) {
            for (size_t j : {k + line.size() - 1, k, k + 1}) {
                const float nominal = side * (profile.shoulder() + 1.0f);
                if (line.Fit(j % line.size(), nominal) != nominal) return true;
            }
            return false;
        };
        size_t steep = 0;
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            const engine::MeshVertex& v = mesh->vertices[i];
            // Under the walls; inside a tight kink, which draws them in, still off the road.
            ASSERT_GT(DistanceToLine(line, v.position), profile.halfRoad() + 0.3f);
            steep += v.normal.y < 0.3f && !drawnIn(i / row, i % row < row / 2 ? -1.0f : 1.0f);
        }
        EXPECT_LT(steep, mesh->vertices.size() / 100);
        for (size_t i = 0; i < line.size(); i += 9) {
            // Across the road the ground is the road; beyond the banks it is the plain or hills.
            const Vec3 onRoad = line.Surface(i, 0.4f * profile.roadWidth);
            EXPECT_NEAR(GroundHeight(line, banks, onRoad), onRoad.y, 1e-3f);
            const Vec3 far = line.position[i] + line.right[i] * (profile.shoulder() + 60.0f);
            if (DistanceToLine(line, far) > profile.shoulder() + 55.0f) {
                EXPECT_GE(GroundHeight(line, banks, far), banks.plain - 1e-3f);
            }
        }
    }
}

// The embankments ask whether the centre line comes nearer a point than a radius through a grid
// of its samples; the answer must be DistanceToLine's to the bit, or the land would change.
TEST(TrackFiles, TheLineCellsAnswerAsDistanceToLineDoes) {
    std::mt19937 rng(11);
    for (const char* name : {"GamePlay", "GamePlay3", "PineValley"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto track =
            LoadTrack(engine::Paths::AssetPath(std::string("tracks/") + name + ".json"), error);
        ASSERT_TRUE(track) << error;
        const CentreLine line = SampleCentreLine(*track, 4.0f);
        const CentreLineCells cells(line);
        Vec3 lo = line.position.front(), hi = lo;
        for (const Vec3& p : line.position) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        std::uniform_real_distribution<float> x(lo.x - 100.0f, hi.x + 100.0f);
        std::uniform_real_distribution<float> z(lo.z - 100.0f, hi.z + 100.0f);
        std::uniform_real_distribution<float> radius(0.0f, 90.0f);
        int nearer = 0;
        for (int i = 0; i < 4000; ++i) {
            const Vec3 p(x(rng), 0.0f, z(rng));
            const float d = DistanceToLine(line, p);
            // Random radii, and the distance itself with its neighbours either side.
            for (float r : {radius(rng), d, std::nextafter(d, 0.0f), std::nextafter(d, 1e9f)}) {
                ASSERT_EQ(cells.AnyNearer(p, r), d < r) << "point " << i << ", radius " << r;
                nearer += d < r;
            }
        }
        EXPECT_GT(nearer, 2000) << "enough points near the line to mean something";
    }
    // Off the map: radii of nothing, NaN and beyond any distance the line gives, and points
    // far away or not numbers at all.
    const CentreLine line = SampleCentreLine(SquareNodes(), 4.0f);
    const CentreLineCells cells(line);
    const float nan = std::nanf(""), inf = INFINITY;
    for (const Vec3 p : {Vec3(0.0f), Vec3(1e20f, 0.0f, -3e19f), Vec3(inf, 0.0f, 5.0f),
                         Vec3(nan, 0.0f, 0.0f), Vec3(4.0f, 0.0f, -inf)})
        for (float r : {0.0f, -1.0f, 40.0f, 1e14f, 1e16f, inf, nan})
            EXPECT_EQ(cells.AnyNearer(p, r), DistanceToLine(line, p) < r)
                << p.x << ", " << p.z << ", radius " << r;
    const CentreLine none;
    for (float r : {50.0f, 1e16f})
        EXPECT_EQ(CentreLineCells(none).AnyNearer(Vec3(0.0f), r),
                  DistanceToLine(none, Vec3(0.0f)) < r);
}

TEST(TrackFiles, EveryShippedTrackGivesAClosedRibbon) {
    for (const char* name : {"GamePlay", "GamePlay2", "GamePlay3"}) {
        std::string error;
        auto track =
            LoadTrack(engine::Paths::AssetPath(std::string("tracks/") + name + ".json"), error);
        ASSERT_TRUE(track) << error;
        const CentreLine line = SampleCentreLine(track->nodes);
        ASSERT_GT(line.size(), 100u) << name;
        // The last sample runs back into the first: no gap at the start line.
        EXPECT_LT(glm::distance(line.position.back(), line.position.front()), 2.5f) << name;
        auto mesh = BuildTrackMesh(line, TrackProfile::For(*track));
        EXPECT_TRUE(mesh->valid()) << name;
    }
}

// The grid and the time-trial start lie on the road of every shipped track (the race would
// otherwise move them there, with a warning), a racer's width inside its edges.
TEST(TrackFiles, EveryStartingPlaceLiesOnTheRoad) {
    for (const char* name :
         {"GamePlay", "GamePlay2", "GamePlay3", "HarbourLoop", "CanyonRun", "PineValley"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto track =
            LoadTrack(engine::Paths::AssetPath(std::string("tracks/") + name + ".json"), error);
        ASSERT_TRUE(track) << error;
        const CentreLine line = SampleCentreLine(track->nodes);
        ASSERT_GT(line.size(), 100u);
        std::vector<TrackPlacement> places = track->grid;
        places.push_back(track->timeTrialStart);
        ASSERT_GE(places.size(), 9u);
        for (size_t k = 0; k < places.size(); ++k) {
            const engine::Vec3 p = places[k].position;
            float nearest = 1e30f;
            for (const engine::Vec3& c : line.position)
                nearest =
                    std::min(nearest, glm::distance(glm::vec2(p.x, p.z), glm::vec2(c.x, c.z)));
            EXPECT_LT(nearest, 0.5f * track->roadWidth - 1.0f) << "place " << k;
        }
    }
}

}  // namespace
