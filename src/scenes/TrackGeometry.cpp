#include "scenes/TrackGeometry.h"

#include <algorithm>
#include <cmath>

#include "race/WaypointCircuit.h"

namespace scenes {

using engine::Vec3;

namespace {

// Walls reach a little below the road so nothing slips under their foot.
constexpr float kWallFoot = 0.3f;

void Quad(TrackMesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

}  // namespace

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
    for (int k = 0; k < sections; ++k) {
        const Kestrix::RoutePoint p = circuit.GetRoutePoint(length * float(k) / float(sections));
        Vec3 ahead = p.direction;
        ahead.y = 0.0f;
        ahead = glm::length(ahead) > 1e-5f ? glm::normalize(ahead) : engine::math::Forward;
        const Vec3 right = glm::cross(engine::math::Up, ahead);
        g.road.vertices.push_back(p.position - right * half);
        g.road.vertices.push_back(p.position + right * half);
        const Vec3 left = p.position - right * wall;
        const Vec3 rightWall = p.position + right * wall;
        const Vec3 foot(0.0f, -kWallFoot, 0.0f), top(0.0f, shape.wallHeight, 0.0f);
        g.walls.vertices.insert(g.walls.vertices.end(),
                                {left + foot, left + top, rightWall + foot, rightWall + top});
        g.min = glm::min(g.min, glm::min(left + foot, rightWall + foot));
        g.max = glm::max(g.max, glm::max(left + top, rightWall + top));
    }
    // Every face looks at the driving side, counter-clockwise seen from there: the road up, each
    // wall towards the road. Contacts on a front face slide across the joints between triangles.
    for (int k = 0; k < sections; ++k) {
        const uint32_t a = uint32_t(k), b = uint32_t((k + 1) % sections);
        Quad(g.road, 2 * a, 2 * b, 2 * b + 1, 2 * a + 1);
        Quad(g.walls, 4 * a, 4 * a + 1, 4 * b + 1, 4 * b);          // left wall
        Quad(g.walls, 4 * a + 2, 4 * b + 2, 4 * b + 3, 4 * a + 3);  // right wall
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
