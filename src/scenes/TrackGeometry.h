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

// The circuit must know its points (its waypoints cached); a curve of no length gives nothing.
TrackGeometry BuildTrackGeometry(Kestrix::WaypointCircuit& circuit, const TrackShape& shape);

// How far `point` lies sideways from the circuit's centre line, and the nearest point on it.
struct LineOffset {
    float distance = 0.0f;
    engine::Vec3 nearest{0.0f};
};
LineOffset OffsetFromLine(Kestrix::WaypointCircuit& circuit, engine::Vec3 point);

}  // namespace scenes
