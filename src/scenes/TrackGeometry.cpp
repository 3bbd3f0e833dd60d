#include "scenes/TrackGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "race/WaypointCircuit.h"

namespace scenes {

using engine::Vec3;

namespace {

// Walls reach a little below the road so nothing slips under their foot.
constexpr float kWallFoot = 0.3f;
// The verges reach this far past the walls, under the embankments' inner edge.
constexpr float kVergeBeyondWall = 1.0f;
// Drawing in inside a tight bend (FitLateral): over how many metres it eases in, and the least
// room it leaves past the road's edge however tight the bend.
constexpr float kBendEase = 2.0f;
constexpr float kLeastRoom = 0.5f;
// Steps along each stretch of curve where its bend is measured.
constexpr int kBendSteps = 32;
// Curvature counted at most: a radius of 10 cm (a node doubled back on itself).
constexpr float kMostBend = 10.0f;

// Where the drawing in starts and the furthest it reaches, `bend` being the curvature towards
// that side; false where the bend leaves room for anything.
bool BendLimits(float halfRoad, float bend, float& knee, float& top) {
    if (!(bend > 0.0f)) return false;
    top = std::max(1.0f / bend - kBendClearance, halfRoad + kLeastRoom);
    knee = std::max(halfRoad, top - kBendEase);
    return true;
}

void Quad(TrackMesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

}  // namespace

float BankRise(float lateral, float bankDegrees) {
    return bankDegrees == 0.0f ? 0.0f : -lateral * std::tan(glm::radians(bankDegrees));
}

NodeBends MeasureBends(const std::vector<Vec3>& nodes) {
    const size_t n = nodes.size();
    NodeBends out;
    out.left.assign(n, 0.0f);
    out.right.assign(n, 0.0f);
    if (n < 3) return out;
    // The most the curve bends each way along the stretch from node k to the next.
    std::vector<float> left(n, 0.0f), right(n, 0.0f);
    for (size_t k = 0; k < n; ++k) {
        const Vec3 p0 = nodes[(k + n - 1) % n], p1 = nodes[k], p2 = nodes[(k + 1) % n],
                   p3 = nodes[(k + 2) % n];
        // The Catmull-Rom curve's first and second derivatives (WaypointCircuit::CatmullRom).
        const Vec3 a = -p0 + p2, b = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3,
                   c = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
        for (int s = 0; s <= kBendSteps; ++s) {
            const float t = float(s) / float(kBendSteps);
            const Vec3 d1 = 0.5f * (a + 2.0f * b * t + 3.0f * c * t * t);
            const Vec3 d2 = 0.5f * (2.0f * b + 6.0f * c * t);
            const float speed = std::hypot(d1.x, d1.z);
            if (speed < 1e-3f) continue;
            // Positive turning towards the right-hand side (forward turned clockwise from above).
            const float bend = std::clamp((d2.x * d1.z - d2.z * d1.x) / (speed * speed * speed),
                                          -kMostBend, kMostBend);
            if (bend > 0.0f) right[k] = std::max(right[k], bend);
            else left[k] = std::max(left[k], -bend);
        }
    }
    for (size_t k = 0; k < n; ++k) {
        const size_t before = (k + n - 1) % n;
        out.left[k] = std::max(left[before], left[k]);
        out.right[k] = std::max(right[before], right[k]);
    }
    return out;
}

float FitLateral(float lateral, float halfRoad, float bendLeft, float bendRight) {
    float knee = 0.0f, top = 0.0f;
    const float d = std::abs(lateral);
    if (!BendLimits(halfRoad, lateral < 0.0f ? bendLeft : bendRight, knee, top) || d <= knee)
        return lateral;
    // Eases in with the slope it had, towards `top` but never reaching it.
    const float room = top - knee;
    return std::copysign(top - room * std::exp(-(d - knee) / room), lateral);
}

float UnfitLateral(float fitted, float halfRoad, float bendLeft, float bendRight) {
    float knee = 0.0f, top = 0.0f;
    const float d = std::abs(fitted);
    if (!BendLimits(halfRoad, fitted < 0.0f ? bendLeft : bendRight, knee, top) || d <= knee)
        return fitted;
    if (d >= top) return std::copysign(std::numeric_limits<float>::infinity(), fitted);
    const float room = top - knee;
    return std::copysign(knee - room * std::log((top - d) / room), fitted);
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
    // The circuit repeats its first node at the end of its points, closing the loop.
    const size_t nodes = std::min(circuit.points.size(), size_t(std::max(circuit.numPoints, 0)));
    const NodeBends bends = MeasureBends(
        std::vector<Vec3>(circuit.points.begin(), circuit.points.begin() + long(nodes)));
    const bool bending = nodes >= 3 && bends.left.size() >= size_t(circuit.numPoints);
    for (int k = 0; k < sections; ++k) {
        const float at = length * float(k) / float(sections);
        const Kestrix::RoutePoint p = circuit.GetRoutePoint(at);
        const float bank = banked ? circuit.Interpolate(shape.banks, at) : 0.0f;
        const float bendLeft = bending ? std::max(0.0f, circuit.Interpolate(bends.left, at)) : 0.0f;
        const float bendRight =
            bending ? std::max(0.0f, circuit.Interpolate(bends.right, at)) : 0.0f;
        Vec3 ahead = p.direction;
        ahead.y = 0.0f;
        ahead = glm::length(ahead) > 1e-5f ? glm::normalize(ahead) : engine::math::Forward;
        const Vec3 right = glm::cross(engine::math::Up, ahead);
        // A point of the road's plane meant for `s` metres to the right, `up` above it.
        auto plane = [&](float s, float up) {
            const float fitted = FitLateral(s, half, bendLeft, bendRight);
            return p.position + right * fitted + Vec3(0.0f, BankRise(fitted, bank) + up, 0.0f);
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

LineSamples::LineSamples(Kestrix::WaypointCircuit& circuit) {
    circuit.GetRoutePosition(0.0f);  // the curve measures its length on first use
    const float length = circuit.Length;
    if (!(length > 0.0f)) return;
    const int samples = std::max(8, int(std::ceil(length)));  // a metre apart
    points_.reserve(size_t(samples));
    for (int k = 0; k < samples; ++k)
        points_.push_back(circuit.GetRoutePosition(length * float(k) / float(samples)));
}

LineOffset OffsetFromLine(const LineSamples& line, Vec3 point) {
    LineOffset best;
    if (line.points().empty()) return best;
    best.distance = 1e30f;
    const Vec3 flat(point.x, 0.0f, point.z);
    for (const Vec3& p : line.points()) {
        const float d = glm::distance(Vec3(p.x, 0.0f, p.z), flat);
        if (d < best.distance) best = {d, p};
    }
    return best;
}

}  // namespace scenes
