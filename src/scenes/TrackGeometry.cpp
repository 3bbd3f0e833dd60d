#include "scenes/TrackGeometry.h"

#include <algorithm>
#include <cmath>

#include "race/WaypointCircuit.h"

namespace scenes {

using engine::Vec3;

namespace {

// Walls reach a little below the road so nothing slips under their foot.
constexpr float kWallFoot = 0.3f;
// The verges reach this far past the walls, under the embankments' inner edge.
constexpr float kVergeBeyondWall = 1.0f;

void Quad(TrackMesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

}  // namespace

float BankRise(float lateral, float bankDegrees) {
    return bankDegrees == 0.0f ? 0.0f : -lateral * std::tan(glm::radians(bankDegrees));
}

TrackGeometry BuildTrackGeometry(Kestrix::WaypointCircuit& circuit, const TrackShape& shape) {
    TrackGeometry g;
    circuit.GetRoutePosition(0.0f);  // the curve measures its length on first use
    const float length = circuit.Length;
    if (!(length > 0.0f)) return g;
    const int sections = std::max(8, int(std::ceil(length / std::max(0.5f, shape.spacing))));
    const float half = 0.5f * shape.roadWidth;
    const float wall = half + shape.verge;

    g.min = Vec3(1e30f);
    g.max = Vec3(-1e30f);
    const bool banked = shape.banks.size() >= size_t(std::max(circuit.numPoints, 1));
    for (int k = 0; k < sections; ++k) {
        const float at = length * float(k) / float(sections);
        const Kestrix::RoutePoint p = circuit.GetRoutePoint(at);
        const float bank = banked ? circuit.Interpolate(shape.banks, at) : 0.0f;
        Vec3 ahead = p.direction;
        ahead.y = 0.0f;
        ahead = glm::length(ahead) > 1e-5f ? glm::normalize(ahead) : engine::math::Forward;
        const Vec3 right = glm::cross(engine::math::Up, ahead);
        // A point of the road's plane, `s` metres to the right, `up` above it.
        auto plane = [&](float s, float up) {
            return p.position + right * s + Vec3(0.0f, BankRise(s, bank) + up, 0.0f);
        };
        g.road.vertices.push_back(plane(-half, 0.0f));
        g.road.vertices.push_back(plane(half, 0.0f));
        const Vec3 left = plane(-wall, 0.0f), rightWall = plane(wall, 0.0f);
        const Vec3 foot(0.0f, -kWallFoot, 0.0f), top(0.0f, shape.wallHeight, 0.0f);
        g.walls.vertices.insert(g.walls.vertices.end(),
                                {left + foot, left + top, rightWall + foot, rightWall + top});
        // Verge: outer left, inner left (just inside the road's edge), inner right, outer right.
        const float inner = half - 0.05f, outer = wall + kVergeBeyondWall;
        g.verges.vertices.insert(
            g.verges.vertices.end(),
            {plane(-outer, -shape.groundDrop), plane(-inner, -shape.groundDrop),
             plane(inner, -shape.groundDrop), plane(outer, -shape.groundDrop)});
        g.min = glm::min(g.min, glm::min(left + foot, rightWall + foot));
        g.max = glm::max(g.max, glm::max(left + top, rightWall + top));
    }
    // Every face looks at the driving side, counter-clockwise seen from there: the road up, each
    // wall towards the road. Contacts on a front face slide across the joints between triangles.
    for (int k = 0; k < sections; ++k) {
        const uint32_t a = uint32_t(k), b = uint32_t((k + 1) % sections);
        Quad(g.road, 2 * a, 2 * b, 2 * b + 1, 2 * a + 1);
        Quad(g.walls, 4 * a, 4 * a + 1, 4 * b + 1, 4 * b);           // left wall
        Quad(g.walls, 4 * a + 2, 4 * b + 2, 4 * b + 3, 4 * a + 3);   // right wall
        Quad(g.verges, 4 * a, 4 * b, 4 * b + 1, 4 * a + 1);          // left verge, facing up
        Quad(g.verges, 4 * a + 2, 4 * b + 2, 4 * b + 3, 4 * a + 3);  // right verge
    }
    return g;
}

LineOffset OffsetFromLine(Kestrix::WaypointCircuit& circuit, Vec3 point) {
    LineOffset best;
    circuit.GetRoutePosition(0.0f);
    const float length = circuit.Length;
    if (!(length > 0.0f)) return best;
    best.distance = 1e30f;
    const int samples = std::max(8, int(std::ceil(length)));  // a metre apart
    for (int k = 0; k < samples; ++k) {
        const Vec3 p = circuit.GetRoutePosition(length * float(k) / float(samples));
        const float d = glm::distance(Vec3(p.x, 0.0f, p.z), Vec3(point.x, 0.0f, point.z));
        if (d < best.distance) best = {d, p};
    }
    return best;
}

}  // namespace scenes
