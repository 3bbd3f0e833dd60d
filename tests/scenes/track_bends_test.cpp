// Inside a kink tighter than what stands beside the road, the verges, walls and embankments
// are drawn in towards the road instead of folding over one another; where a bend leaves room
// nothing moves. Checked on a table of kink radii and on every shipped track and free-ride
// level, for the solid track (what the racers touch) and the drawn one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "race/WaypointCircuit.h"
#include "scenes/FreeRideLevels.h"
#include "scenes/Terrain.h"
#include "scenes/TrackData.h"
#include "scenes/TrackGeometry.h"
#include "scenes/TrackMeshes.h"

using namespace scenes;
using engine::Vec3;

namespace {

// A lap of two 300 m straights joined by half circles of 80 m, nodes 25 m apart as the track
// files have them. One node of the first straight stands `kink` metres to the side: the curve
// through it bends 125 / kink metres round (on the left of the direction of travel; driven the
// other way round, on the right).
std::vector<Vec3> KinkedLap(float kink, bool reversed) {
    std::vector<Vec3> n;
    for (int k = 0; k <= 12; ++k) n.emplace_back(k == 6 ? kink : 0.0f, 0.0f, 25.0f * float(k));
    for (int k = 1; k < 8; ++k) {
        const float a = 3.14159265f * float(k) / 8.0f;
        n.emplace_back(80.0f - 80.0f * std::cos(a), 0.0f, 300.0f + 80.0f * std::sin(a));
    }
    for (int k = 12; k > 0; --k) n.emplace_back(160.0f, 0.0f, 25.0f * float(k));
    for (int k = 0; k < 8; ++k) {
        const float a = 3.14159265f * float(k) / 8.0f;
        n.emplace_back(80.0f + 80.0f * std::cos(a), 0.0f, -80.0f * std::sin(a));
    }
    if (reversed) std::reverse(n.begin(), n.end());
    return n;
}

// The tightest radius of the curve through the nodes, as the bends measure it.
float TightestRadius(const std::vector<Vec3>& nodes) {
    const NodeBends bends = MeasureBends(nodes);
    float most = 0.0f;
    for (size_t k = 0; k < nodes.size(); ++k)
        most = std::max({most, bends.left[k], bends.right[k]});
    return 1.0f / most;
}

// Points along one edge of the track, in lap order: folded where one falls behind the one
// before it, seen along the direction of travel. Returns the first such sample, or -1.
int FirstFold(const std::vector<Vec3>& edge, const std::vector<Vec3>& forward) {
    for (size_t k = 0; k < edge.size(); ++k) {
        const Vec3 step = edge[(k + 1) % edge.size()] - edge[k];
        if (glm::dot(Vec3(step.x, 0.0f, step.z), forward[k]) <= 0.0f) return int(k);
    }
    return -1;
}

// The solid track, built as the race scene builds it.
TrackGeometry SolidTrack(const std::vector<Vec3>& nodes, float roadWidth) {
    engine::Engine engine;
    engine::Scene& scene = engine.CreateEmptyScene("Bends");
    engine::SceneObject& path = scene.CreateObject("Path");
    auto& circuit = path.AddComponent<Kestrix::WaypointCircuit>();
    for (size_t k = 0; k < nodes.size(); ++k) {
        engine::SceneObject& node = path.CreateChild("Node" + std::to_string(k));
        node.transform().setPosition(nodes[k]);
        circuit.waypointList.items.emplace_back(&node);
    }
    circuit.CachePositionsAndDistances();
    circuit.numPoints = int(nodes.size());
    TrackShape shape;
    shape.roadWidth = roadWidth;
    return BuildTrackGeometry(circuit, shape);
}

// Every edge of the solid track: the road's, the walls' feet, the verges' outer edges. The
// direction of travel at each cross-section comes from the road's middle.
void ExpectSolidTrackUnfolded(const TrackGeometry& g, const std::string& what) {
    const size_t sections = g.road.vertices.size() / 2;
    ASSERT_GT(sections, 8u) << what;
    std::vector<Vec3> middle(sections), forward(sections);
    for (size_t k = 0; k < sections; ++k)
        middle[k] = 0.5f * (g.road.vertices[2 * k] + g.road.vertices[2 * k + 1]);
    for (size_t k = 0; k < sections; ++k) {
        Vec3 f = middle[(k + 1) % sections] - middle[(k + sections - 1) % sections];
        forward[k] = glm::normalize(Vec3(f.x, 0.0f, f.z));
    }
    auto edge = [&](const std::vector<Vec3>& v, size_t stride, size_t at) {
        std::vector<Vec3> out;
        for (size_t k = 0; k < sections; ++k) out.push_back(v[stride * k + at]);
        return out;
    };
    const struct {
        const char* name;
        std::vector<Vec3> points;
    } edges[] = {{"road, left edge", edge(g.road.vertices, 2, 0)},
                 {"road, right edge", edge(g.road.vertices, 2, 1)},
                 {"left wall", edge(g.walls.vertices, 4, 0)},
                 {"right wall", edge(g.walls.vertices, 4, 2)},
                 {"left verge", edge(g.verges.vertices, 4, 0)},
                 {"right verge", edge(g.verges.vertices, 4, 3)}};
    for (const auto& e : edges)
        EXPECT_EQ(FirstFold(e.points, forward), -1) << what << ": " << e.name << " folds";
}

// The drawn track's edges (every band is drawn through CentreLine::Surface) and the
// embankments' rings, which must also all face up.
void ExpectDrawnTrackUnfolded(const CentreLine& line, const TrackProfile& p,
                              const std::string& what) {
    const float edges[] = {p.halfRoad() + p.kerbWidth, p.barrierOffset(),
                           p.barrierOffset() + p.barrierThickness, p.shoulder()};
    for (float side : {-1.0f, 1.0f})
        for (float lateral : edges) {
            std::vector<Vec3> points;
            for (size_t i = 0; i < line.size(); ++i)
                points.push_back(line.Surface(i, side * lateral));
            EXPECT_EQ(FirstFold(points, line.forward), -1)
                << what << ": the drawn edge " << side * lateral << " m out folds";
        }
    const Embankments banks = ShapeEmbankments(line, p.shoulder());
    const auto mesh = BuildEmbankmentMesh(line, banks);
    ASSERT_EQ(mesh->vertices.size() % line.size(), 0u);
    const size_t row = mesh->vertices.size() / line.size();
    for (size_t r = 0; r < row; ++r) {
        std::vector<Vec3> ring;
        for (size_t i = 0; i < line.size(); ++i)
            ring.push_back(mesh->vertices[i * row + r].position);
        EXPECT_EQ(FirstFold(ring, line.forward), -1)
            << what << ": embankment ring " << r << " folds";
    }
    size_t down = 0;
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const Vec3 a = mesh->vertices[mesh->indices[t]].position;
        const Vec3 b = mesh->vertices[mesh->indices[t + 1]].position;
        const Vec3 c = mesh->vertices[mesh->indices[t + 2]].position;
        // Faces standing on edge are the skirts tucked under the plain.
        const Vec3 face = glm::cross(b - a, c - a);
        down += face.y < -0.01f * glm::length(face);
    }
    EXPECT_EQ(down, 0u) << what << ": embankment triangles facing down";
}

TEST(TightBends, NothingBesideTheRoadFoldsInsideAKink) {
    const struct {
        float kink;    // metres the kinked node stands aside
        float radius;  // the curve's tightest radius there, about
        bool drawnIn;  // whether the inside wall must move in for it
    } cases[] = {
        {4.0f, 31.25f, false},  // an ordinary bend
        {10.0f, 12.5f, true},   // just under the wall and verge (9 and 10 m out)
        {12.0f, 10.4f, true},   // GamePlay's chicane
        {15.0f, 8.3f, true},    // inside the wall itself
        {16.5f, 7.6f, true},    // barely wider than the road
    };
    TrackProfile profile;
    profile.roadWidth = 14.0f;
    for (const auto& c : cases)
        for (bool reversed : {false, true}) {
            const std::string what =
                "kink " + std::to_string(c.kink) + (reversed ? " reversed" : "");
            SCOPED_TRACE(what);
            const std::vector<Vec3> nodes = KinkedLap(c.kink, reversed);
            ASSERT_NEAR(TightestRadius(nodes), c.radius, 0.1f);
            const TrackGeometry solid = SolidTrack(nodes, profile.roadWidth);
            ExpectSolidTrackUnfolded(solid, what);
            const CentreLine line = SampleCentreLine(nodes, 2.0f, {}, profile.halfRoad());
            ExpectDrawnTrackUnfolded(line, profile, what);

            // The road itself never moves; the walls move in only where the bend needs it,
            // and never onto the road.
            float nearestWall = 1e30f;
            for (size_t i = 0; i < line.size(); ++i) {
                for (float side : {-1.0f, 1.0f}) {
                    const Vec3 edge =
                        line.position[i] + line.right[i] * (side * profile.halfRoad());
                    ASSERT_LT(glm::distance(line.Surface(i, side * profile.halfRoad()), edge),
                              1e-4f);
                    nearestWall = std::min(nearestWall,
                                           std::abs(line.Fit(i, side * profile.barrierOffset())));
                }
            }
            if (c.drawnIn) {
                EXPECT_LT(nearestWall, profile.barrierOffset() - 0.05f);
                EXPECT_GT(nearestWall, profile.halfRoad() + 0.3f);
            } else {
                EXPECT_FLOAT_EQ(nearestWall, profile.barrierOffset());
            }
            // The solid walls stand where the drawn ones do, also where they are drawn in.
            const CentreLine fine = SampleCentreLine(nodes, 0.5f, {}, profile.halfRoad());
            for (size_t j = 0; j < solid.walls.vertices.size(); j += 2) {
                const Vec3 foot = solid.walls.vertices[j];
                size_t i = 0;
                for (size_t s = 1; s < fine.size(); ++s)
                    if (glm::distance(fine.position[s], foot) <
                        glm::distance(fine.position[i], foot))
                        i = s;
                const float lateral = glm::dot(foot - fine.position[i], fine.right[i]);
                const float drawn = fine.Fit(i, std::copysign(profile.barrierOffset(), lateral));
                ASSERT_NEAR(lateral, drawn, 0.1f) << "wall foot " << j;
            }
        }
}

// Drawing in and its inverse agree; the inverse of a point past the furthest anything is drawn
// to is infinite (the plain, not the embankment).
TEST(TightBends, FitAndUnfitAreInverse) {
    const float half = 7.0f;
    for (float bend : {0.0f, 1.0f / 40.0f, 1.0f / 12.0f, 1.0f / 9.0f, 1.0f / 7.5f})
        for (float lateral : {-60.0f, -10.0f, -7.0f, -2.0f, 0.0f, 3.0f, 7.5f, 9.0f, 12.0f, 55.0f}) {
            SCOPED_TRACE(std::to_string(bend) + " " + std::to_string(lateral));
            const float fitted = FitLateral(lateral, half, bend, bend);
            EXPECT_EQ(fitted < 0.0f, lateral < 0.0f);
            if (std::abs(lateral) <= half) {
                EXPECT_FLOAT_EQ(fitted, lateral);
            }
            // Short of the bend's centre, unless the bend is barely wider than the road.
            if (bend > 0.0f && 1.0f / bend > half + 2.0f) {
                EXPECT_LT(std::abs(fitted), 1.0f / bend - kBendClearance + 1e-4f);
            }
            const float back = UnfitLateral(fitted, half, bend, bend);
            if (std::isfinite(back)) {
                EXPECT_NEAR(back, lateral, 1e-2f * std::abs(lateral) + 1e-3f);
            }
        }
    EXPECT_TRUE(std::isinf(UnfitLateral(11.0f, half, 0.0f, 1.0f / 12.0f)));
    EXPECT_FLOAT_EQ(UnfitLateral(-11.0f, half, 0.0f, 1.0f / 12.0f), -11.0f);  // the outside
}

// The shipped tracks and free-ride levels: nothing folds, solid or drawn.
TEST(TightBends, NoShippedTrackFolds) {
    std::vector<TrackData> tracks;
    for (const char* name :
         {"GamePlay", "GamePlay2", "GamePlay3", "HarbourLoop", "CanyonRun", "PineValley"}) {
        std::string error;
        auto track =
            LoadTrack(engine::Paths::AssetPath(std::string("tracks/") + name + ".json"), error);
        ASSERT_TRUE(track) << error;
        tracks.push_back(*track);
    }
    for (const auto& level : FreeRideLevels()) {
        ASSERT_TRUE(level);
        tracks.push_back(level->track);
    }
    for (const TrackData& t : tracks) {
        SCOPED_TRACE(t.name);
        const TrackProfile profile = TrackProfile::For(t);
        ExpectSolidTrackUnfolded(SolidTrack(t.nodes, t.roadWidth), t.name);
        ExpectDrawnTrackUnfolded(SampleCentreLine(t, 2.0f), profile, t.name);
        ExpectDrawnTrackUnfolded(SampleCentreLine(t, 4.0f), profile, t.name + " (banks' line)");
        // Where a kink draws the embankments in they have no room to fall to the plain: such a
        // kink lies at the bottom, and the land behind its barrier steps down at most 1 m
        // further than a slope of one in one would take it (make_tracks.py, KINK_MOST_FALL).
        const CentreLine line = SampleCentreLine(t, 4.0f);
        const Embankments banks = ShapeEmbankments(line, profile.shoulder());
        for (size_t i = 0; i < line.size(); ++i)
            for (float side : {-1.0f, 1.0f}) {
                const float shoulder = side * profile.shoulder();
                const float foot =
                    side * (profile.shoulder() + (side < 0.0f ? banks.left[i] : banks.right[i]));
                const float fall = line.Surface(i, shoulder).y - banks.plain;
                const float across = std::abs(line.Fit(i, foot)) - std::abs(line.Fit(i, shoulder));
                EXPECT_LT(fall - across, 1.0f) << "sample " << i << " side " << side;
            }
    }
}

}  // namespace
