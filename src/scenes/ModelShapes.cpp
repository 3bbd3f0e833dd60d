/*
 * Appends simple solids to a mesh builder, each placed by a matrix. Frame and Between make such a
 * matrix from a direction or a segment. The tyre, tube and loft work out points and normals in
 * local space, pass them through PointAt and DirAt, and number their triangles from the builder's
 * vertex count at the start of the call, so several shapes can be stacked in one mesh.
 */
#include "scenes/ModelShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace scenes {

using engine::Mat4;
using engine::MeshBuilder;
using engine::Vec3;
using engine::Vec4;

namespace {
constexpr float kTau = 6.28318530718f;
// With w = 1 the matrix also moves the point; DirAt uses w = 0, so a direction is turned but not
// moved. Normals go through the same matrix, which is right only for rotations and even scales, so
// `at` should not stretch one axis more than another.
Vec3 PointAt(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1.0f)); }
Vec3 DirAt(const Mat4& m, Vec3 d) { return glm::normalize(Vec3(m * Vec4(d, 0.0f))); }
}  // namespace

Mat4 Frame(Vec3 origin, Vec3 along, Vec3 forward) {
    const float len = glm::length(along);
    // A segment of no length falls back to straight up, which avoids a division by zero.
    const Vec3 y = len > 1e-6f ? along / len : Vec3(0, 1, 0);
    // Takes out the part of `forward` that lies along y, leaving z square to it. When the two are
    // parallel nothing is left, and a world axis well away from y stands in: y = (0, 0, 1) with
    // the same forward gives z = (1, 0, 0) and x = (0, 1, 0).
    Vec3 z = forward - y * glm::dot(y, forward);
    if (glm::length(z) < 1e-4f) {
        const Vec3 other = std::abs(y.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
        z = other - y * glm::dot(y, other);
    }
    z = glm::normalize(z);
    const Vec3 x = glm::cross(y, z);
    Mat4 m(1.0f);
    m[0] = Vec4(x, 0);
    m[1] = Vec4(y, 0);
    m[2] = Vec4(z, 0);
    m[3] = Vec4(origin, 1);
    return m;
}

Mat4 Between(Vec3 a, Vec3 b) { return Frame(0.5f * (a + b), b - a, Vec3(0, 0, 1)); }

void AddTyre(MeshBuilder& b, const Mat4& at, float radius, float tube, int segments, int sides,
             Vec4 colour) {
    // Rings round the axle (x), each a circle of the tube in the plane of the radius and x.
    const auto first = uint32_t(b.vertexCount());
    // The first and last ring coincide, as do the first and last point of a ring, hence `<=`: 12
    // segments and 8 sides give 13 * 9 = 117 vertices and 192 triangles. The index step from ring
    // to ring is therefore sides + 1.
    for (int s = 0; s <= segments; ++s) {
        const float a = kTau * float(s) / float(segments);
        const Vec3 out(0, std::cos(a), std::sin(a));
        for (int k = 0; k <= sides; ++k) {
            const float t = kTau * float(k) / float(sides);
            // The tread is flattened a little: a tyre, not a doughnut.
            const Vec3 n = out * std::cos(t) + Vec3(std::sin(t), 0, 0);
            const Vec3 p =
                out * (radius + tube * std::cos(t)) + Vec3(0.85f * tube * std::sin(t), 0, 0);
            b.AddVertex(PointAt(at, p), DirAt(at, n), colour);
        }
    }
    const auto row = uint32_t(sides + 1);
    for (int s = 0; s < segments; ++s)
        for (int k = 0; k < sides; ++k) {
            const uint32_t p = first + uint32_t(s) * row + uint32_t(k), q = p + row;
            b.AddTriangle(p, q, p + 1);
            b.AddTriangle(q, q + 1, p + 1);
        }
}

void AddTube(MeshBuilder& b, const Mat4& at, float r0, float r1, float length, int segments,
             Vec4 colour) {
    const auto first = uint32_t(b.vertexCount());
    // Tilts the side normals towards the thin end: radii 0.05 and 0.03 over a length of 0.2 give
    // 0.1. The floor keeps a tube of no length from dividing by zero.
    const float slope = (r0 - r1) / std::max(length, 1e-4f);
    for (int s = 0; s <= segments; ++s) {
        const float a = kTau * float(s) / float(segments);
        const Vec3 dir(std::sin(a), 0, std::cos(a));
        const Vec3 n = DirAt(at, dir + Vec3(0, slope, 0));
        b.AddVertex(PointAt(at, dir * r0), n, colour);
        b.AddVertex(PointAt(at, dir * r1 + Vec3(0, length, 0)), n, colour);
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t p = first + 2 * uint32_t(s);
        b.AddTriangle(p, p + 2, p + 1);
        b.AddTriangle(p + 2, p + 3, p + 1);
    }
    // The end caps.
    const Vec3 down = DirAt(at, Vec3(0, -1, 0)), up = -down;
    // The caps need vertices of their own, since their normals point along the axis while those of
    // the side point outwards.
    const uint32_t c0 = b.AddVertex(PointAt(at, Vec3(0)), down, colour);
    const uint32_t c1 = b.AddVertex(PointAt(at, Vec3(0, length, 0)), up, colour);
    const auto rim = uint32_t(b.vertexCount());
    for (int s = 0; s <= segments; ++s) {
        const float a = kTau * float(s) / float(segments);
        const Vec3 dir(std::sin(a), 0, std::cos(a));
        b.AddVertex(PointAt(at, dir * r0), down, colour);
        b.AddVertex(PointAt(at, dir * r1 + Vec3(0, length, 0)), up, colour);
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t p = rim + 2 * uint32_t(s);
        b.AddTriangle(c0, p + 2, p);
        b.AddTriangle(c1, p + 1, p + 3);
    }
}

void AddBlob(MeshBuilder& b, const Mat4& at, Vec3 half, int rings, int segments, Vec4 colour) {
    b.AddSphere(at * glm::scale(Mat4(1.0f), half), 1.0f, rings, segments, colour);
}

void AddLoft(MeshBuilder& b, const Mat4& at, std::initializer_list<LoftStation> stations,
             int segments, Vec4 colour) {
    const std::vector<LoftStation> st(stations);
    const int n = int(st.size());
    if (n < 2 || segments < 3) return;
    // Station indices are clamped, while k may be -1 or go past `segments`, because sine and
    // cosine simply wrap round the ring.
    auto point = [&](int i, int k) {
        const LoftStation& s = st[size_t(std::clamp(i, 0, n - 1))];
        const float a = kTau * float(k) / float(segments);
        return Vec3(s.halfWidth * std::sin(a), s.y + s.halfHeight * std::cos(a), s.z);
    };
    const auto first = uint32_t(b.vertexCount());
    for (int i = 0; i < n; ++i)
        for (int k = 0; k <= segments; ++k) {
            // Round the ring and along the hull, from the neighbours on either side.
            const Vec3 around = point(i, k + 1) - point(i, k - 1);
            Vec3 along = point(std::min(i + 1, n - 1), k) - point(std::max(i - 1, 0), k);
            // The cross product can point inwards, depending on which way the stations run, so the
            // test against the ring's centre below turns it outwards.
            Vec3 n3 = glm::cross(around, along);
            if (glm::length(n3) < 1e-8f) n3 = Vec3(0, 0, i == 0 ? -1.0f : 1.0f);
            const LoftStation& s = st[size_t(i)];
            if (glm::dot(n3, point(i, k) - Vec3(0, s.y, s.z)) < 0) n3 = -n3;
            // At a closed end the ring has no size: the normal points out along the hull.
            if (s.halfWidth < 1e-3f) n3 = Vec3(0, 0, s.z > st[0].z ? 1 : -1);
            b.AddVertex(PointAt(at, point(i, k)), DirAt(at, n3), colour);
        }
    const auto row = uint32_t(segments + 1);
    // Winding by the direction the stations run, so the outside is the drawn side.
    const bool forward = st.back().z > st.front().z;
    for (int i = 0; i + 1 < n; ++i)
        for (int k = 0; k < segments; ++k) {
            const uint32_t p = first + uint32_t(i) * row + uint32_t(k), q = p + row;
            if (forward) {
                b.AddTriangle(p, q, p + 1);
                b.AddTriangle(p + 1, q, q + 1);
            } else {
                b.AddTriangle(p, p + 1, q);
                b.AddTriangle(p + 1, q + 1, q);
            }
        }
}

}  // namespace scenes
