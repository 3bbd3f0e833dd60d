#pragma once
// The solid parts of a race track, made from its circuit curve: the road surface, a wall on
// each side beyond a grass verge, and the verges themselves. Sampling the same curve the race
// measures progress along keeps the road exactly under the racing line, at its height and bank.
#include <cstdint>
#include <vector>

#include "platform/runtime/Math.h"

namespace Kestrix {
class WaypointCircuit;
}

namespace scenes {

struct TrackMesh {
    std::vector<engine::Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

struct TrackShape {
    float roadWidth = 12.0f;
    float verge = 2.0f;        // grass between the road's edge and the wall
    float wallHeight = 1.2f;   // above the road
    float spacing = 4.0f;      // metres between cross-sections
    float groundDrop = 0.05f;  // the verges lie this far under the road's plane
    // The road's bank at each node in degrees (TrackData::banks); empty for a level road.
    std::vector<float> banks;
};

struct TrackGeometry {
    TrackMesh road;
    TrackMesh walls;
    // The grass from the road's edge to a metre past each wall's foot, in the road's plane.
    TrackMesh verges;
    engine::Vec3 min{0.0f}, max{0.0f};  // box around the walls
};

// Height of the road's plane `lateral` metres right of a centre-line point banked `bankDegrees`.
float BankRise(float lateral, float bankDegrees);

// How sharply the centre line bends towards each side at every node: the largest curvature
// (1 / radius, per metre) towards that side along the two stretches of the curve that meet at
// the node, 0 where it only bends the other way. Smoothed between the nodes as the banks are,
// it stays at or above the curve's own on the shipped tracks (tests/scenes/track_bends_test.cpp
// checks that nothing folds on them).
struct NodeBends {
    std::vector<float> left, right;
};
NodeBends MeasureBends(const std::vector<engine::Vec3>& nodes);

// Inside a bend tighter than what stands beside the road (kerb, verge, wall, embankment), those
// would fold over one another. FitLateral gives where a point meant to lie `lateral` metres
// right of the centre line goes: unchanged on the road and wherever the bend leaves room, else
// drawn in smoothly towards the road's edge so it stays kBendClearance short of the bend's
// centre; what lies further out stays further out. `bendLeft` and `bendRight` are the curvature
// towards each side there (NodeBends, smoothed).
inline constexpr float kBendClearance = 1.5f;
float FitLateral(float lateral, float halfRoad, float bendLeft, float bendRight);
// The inverse: the lateral a point `fitted` metres right of the centre line was meant for;
// infinite, with its sign, past the furthest any lateral is drawn in to.
float UnfitLateral(float fitted, float halfRoad, float bendLeft, float bendRight);

// The circuit must know its points (its waypoints cached); a curve of no length gives nothing.
// Inside a tight bend the walls and verges are drawn in towards the road (FitLateral), as the
// drawn track's are.
TrackGeometry BuildTrackGeometry(Kestrix::WaypointCircuit& circuit, const TrackShape& shape);

// The circuit's centre line sampled a metre apart (at least eight points), once per track, for
// the placements that are checked against it. Empty for a curve of no length.
class LineSamples {
public:
    explicit LineSamples(Kestrix::WaypointCircuit& circuit);
    const std::vector<engine::Vec3>& points() const { return points_; }

private:
    std::vector<engine::Vec3> points_;
};

// How far `point` lies sideways from the centre line, and the nearest of its samples (the first
// of equals). Nothing (distance 0) for an empty line.
struct LineOffset {
    float distance = 0.0f;
    engine::Vec3 nearest{0.0f};
};
LineOffset OffsetFromLine(const LineSamples& line, engine::Vec3 point);

}  // namespace scenes
