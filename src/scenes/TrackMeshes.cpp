#include "scenes/TrackMeshes.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshBuilder.h"
#include "race/WaypointCircuit.h"
#include "scenes/Terrain.h"
#include "scenes/TrackData.h"
#include "scenes/TrackGeometry.h"

namespace scenes {

using engine::MeshBuilder;
using engine::Place;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kPi = 3.14159265f;

// Colours of the track furniture (vertex colours; the materials stay white).
const Vec4 kAsphalt{0.34f, 0.34f, 0.36f, 1.0f};
const Vec4 kPaint{0.93f, 0.93f, 0.90f, 1.0f};
const Vec4 kKerbRed{0.80f, 0.12f, 0.10f, 1.0f};
const Vec4 kKerbWhite{0.93f, 0.93f, 0.93f, 1.0f};
const Vec4 kVerge{0.40f, 0.62f, 0.28f, 1.0f};
const Vec4 kBarrierLight{0.80f, 0.80f, 0.78f, 1.0f};
const Vec4 kBarrierDark{0.20f, 0.35f, 0.75f, 1.0f};
const Vec4 kGrass{0.33f, 0.55f, 0.24f, 1.0f};

Vec4 Shade(Vec4 c, float f) { return Vec4(Vec3(c) * f, c.a); }

// A point of the track surface: `lateral` metres to the right of sample i, `height` up.
Vec3 At(const CentreLine& line, size_t i, float lateral, float height) {
    return line.Surface(i, lateral, height);
}

// One quad per sample step between two lateral edges, each with its own colour (stripes stay
// sharp). Faces up for s1 > s0 at equal heights, and towards the centre for a wall rising
// from y0 to y1 on the right-hand side (left-hand walls pass the heights the other way).
template <class ColourFn>
void Band(MeshBuilder& b, const CentreLine& line, float s0, float y0, float s1, float y1,
          ColourFn colour, float uvAlong = 8.0f) {
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec3 a = At(line, i, s0, y0), bb = At(line, i + 1, s0, y0);
        const Vec3 c = At(line, i + 1, s1, y1), d = At(line, i, s1, y1);
        Vec3 normal = glm::cross(bb - a, c - a);
        const float len = glm::length(normal);
        normal = len > 0.0f ? normal / len : Vec3(0, 1, 0);
        const Vec4 col = colour(i);
        const float v0 = line.distance[i] / uvAlong;
        const float v1 = (i + 1 < n ? line.distance[i + 1] : line.length) / uvAlong;
        const uint32_t ia = b.AddVertex(a, normal, col, {0.0f, v0});
        const uint32_t ib = b.AddVertex(bb, normal, col, {0.0f, v1});
        const uint32_t ic = b.AddVertex(c, normal, col, {1.0f, v1});
        const uint32_t id = b.AddVertex(d, normal, col, {1.0f, v0});
        b.AddTriangle(ia, ib, ic);
        b.AddTriangle(ia, ic, id);
    }
}

// Segments whose distance interval lies in the on-phase of a pattern of `period` metres.
bool OnPhase(const CentreLine& line, size_t i, float period, float duty) {
    const float d =
        line.distance[i] + 0.5f * (line.distance[(i + 1) % line.size()] - line.distance[i]);
    return std::fmod(std::max(d, 0.0f), period) < duty * period;
}

}  // namespace

TrackProfile TrackProfile::For(const TrackData& t) {
    TrackProfile p;
    p.roadWidth = t.roadWidth > 1.0f ? t.roadWidth : 12.0f;
    p.barrierHeight = t.wallHeight > 0.1f ? t.wallHeight : 1.2f;
    return p;
}

float CentreLine::Fit(size_t i, float lateral) const {
    const size_t k = i % size();
    return k < bendLeft.size() ? FitLateral(lateral, halfRoad, bendLeft[k], bendRight[k]) : lateral;
}

float CentreLine::Unfit(size_t i, float fitted) const {
    const size_t k = i % size();
    return k < bendLeft.size() ? UnfitLateral(fitted, halfRoad, bendLeft[k], bendRight[k]) : fitted;
}

Vec3 CentreLine::Surface(size_t i, float lateral, float up) const {
    const size_t k = i % size();
    const float s = Fit(k, lateral);
    // BankRise, its tangent worked out once per sample.
    float rise = 0.0f;
    if (k < bank.size() && bank[k] != 0.0f)
        rise = -s * (k < bankSlope.size() ? bankSlope[k] : std::tan(glm::radians(bank[k])));
    return position[k] + right[k] * s + Vec3(0.0f, rise + up, 0.0f);
}

CentreLine SampleCentreLine(const std::vector<Vec3>& nodes, float spacing,
                            const std::vector<float>& banks, float halfRoad) {
    CentreLine line;
    // Nodes with their banks; a node on top of the one before is left out, with its bank.
    std::vector<Vec3> pts;
    std::vector<float> rolls;
    for (size_t k = 0; k < nodes.size(); ++k) {
        if (!pts.empty() && glm::distance(pts.back(), nodes[k]) <= 1e-3f) continue;
        pts.push_back(nodes[k]);
        rolls.push_back(k < banks.size() ? banks[k] : 0.0f);
    }
    if (pts.size() > 1 && glm::distance(pts.front(), pts.back()) < 1e-3f) {
        pts.pop_back();
        rolls.pop_back();
    }
    const size_t n = pts.size();
    if (n < 3) return line;
    spacing = std::max(spacing, 0.25f);
    const NodeBends bends = MeasureBends(pts);
    line.halfRoad = halfRoad;
    for (size_t k = 0; k < n; ++k) {
        const size_t i0 = (k + n - 1) % n, i2 = (k + 1) % n, i3 = (k + 2) % n;
        const int steps = std::max(1, int(std::ceil(glm::distance(pts[k], pts[i2]) / spacing)));
        for (int s = 0; s < steps; ++s) {
            const float t = float(s) / float(steps);
            line.position.push_back(
                Kestrix::WaypointCircuit::CatmullRom(pts[i0], pts[k], pts[i2], pts[i3], t));
            const float roll =
                Kestrix::WaypointCircuit::CatmullRom(rolls[i0], rolls[k], rolls[i2], rolls[i3], t);
            line.bank.push_back(roll);
            line.bankSlope.push_back(roll == 0.0f ? 0.0f : std::tan(glm::radians(roll)));
            for (auto [node, sample] : {std::pair{&bends.left, &line.bendLeft},
                                        std::pair{&bends.right, &line.bendRight}}) {
                const std::vector<float>& b = *node;
                sample->push_back(std::max(
                    0.0f, Kestrix::WaypointCircuit::CatmullRom(b[i0], b[k], b[i2], b[i3], t)));
            }
        }
    }
    const size_t m = line.position.size();
    line.forward.resize(m);
    line.right.resize(m);
    line.distance.resize(m);
    float run = 0.0f;
    for (size_t i = 0; i < m; ++i) {
        Vec3 f = line.position[(i + 1) % m] - line.position[(i + m - 1) % m];
        f.y = 0.0f;
        const float len = glm::length(f);
        f = len > 1e-6f ? f / len : Vec3(0, 0, 1);
        line.forward[i] = f;
        line.right[i] = Vec3(f.z, 0.0f, -f.x);
        line.distance[i] = run;
        run += glm::distance(line.position[i], line.position[(i + 1) % m]);
    }
    line.length = run;
    return line;
}

CentreLine SampleCentreLine(const TrackData& track, float spacing) {
    return SampleCentreLine(track.nodes, spacing, track.banks, TrackProfile::For(track).halfRoad());
}

std::shared_ptr<engine::MeshData> BuildTrackMesh(const CentreLine& line, const TrackProfile& p) {
    MeshBuilder b("Track");
    if (line.size() < 3) return b.Build();
    const float h = p.halfRoad();

    b.BeginSubMesh();  // 0: road
    Band(b, line, -h, 0.0f, h, 0.0f, [&](size_t i) {
        // A faint patchwork along the road, so speed reads even on the straights.
        const float f = 0.94f + 0.06f * float(std::sin(line.distance[i] * 0.21f) *
                                              std::sin(line.distance[i] * 0.047f));
        return Shade(kAsphalt, f);
    });

    b.BeginSubMesh();  // 1: paint
    const float lift = 0.012f;
    // Centre dashes: 3.6 m of paint every 9 m.
    for (size_t i = 0; i < line.size(); ++i) {
        if (!OnPhase(line, i, 9.0f, 0.4f)) continue;
        b.AddQuad(At(line, i, -0.12f, lift), At(line, i + 1, -0.12f, lift),
                  At(line, i + 1, 0.12f, lift), At(line, i, 0.12f, lift), kPaint);
    }
    Band(b, line, -h + 0.3f, lift, -h + 0.45f, lift, [](size_t) { return kPaint; });
    Band(b, line, h - 0.45f, lift, h - 0.3f, lift, [](size_t) { return kPaint; });

    b.BeginSubMesh();  // 2: kerbs, raised a little at the outer edge
    auto kerb = [&](size_t i) {
        return OnPhase(line, i, 2.0f * p.kerbStripe, 0.5f) ? kKerbRed : kKerbWhite;
    };
    Band(b, line, h, 0.01f, h + p.kerbWidth, 0.04f, kerb);
    Band(b, line, -h - p.kerbWidth, 0.04f, -h, 0.01f, kerb);

    b.BeginSubMesh();  // 3: verges, grass up to the walls
    const float outer = p.barrierOffset();
    // Mown stripes, 5 m long.
    auto gravel = [&](size_t i) {
        return OnPhase(line, i, 10.0f, 0.5f) ? kVerge : Shade(kVerge, 0.9f);
    };
    Band(b, line, h + p.kerbWidth, 0.0f, outer, -0.02f, gravel);
    Band(b, line, -outer, -0.02f, -h - p.kerbWidth, 0.0f, gravel);

    b.BeginSubMesh();  // 4: barriers, blocks of alternating colour
    auto block = [&](size_t i) {
        return OnPhase(line, i, 12.0f, 0.5f) ? kBarrierLight : kBarrierDark;
    };
    const float t = p.barrierThickness, bh = p.barrierHeight;
    Band(b, line, outer, 0.0f, outer, bh, block);             // right, facing the road
    Band(b, line, outer, bh, outer + t, bh, block);           // right, top
    Band(b, line, outer + t, bh, outer + t, -0.3f, block);    // right, outside, down to the bank
    Band(b, line, -outer, bh, -outer, 0.0f, block);           // left, facing the road
    Band(b, line, -outer - t, bh, -outer, bh, block);         // left, top
    Band(b, line, -outer - t, -0.3f, -outer - t, bh, block);  // left, outside, down to the bank
    return b.Build();
}

std::shared_ptr<engine::MeshData> BuildGroundMesh(const CentreLine& line, float margin) {
    return BuildTerrainMesh(line, margin);
}

engine::Vec4 SkyHorizonColour() { return {0.80f, 0.87f, 0.94f, 1.0f}; }

engine::Vec4 SkyZenithColour() { return {0.30f, 0.52f, 0.86f, 1.0f}; }

std::shared_ptr<engine::MeshData> BuildSkyMesh(float radius) {
    MeshBuilder b("Sky");
    constexpr int kRings = 10, kSegments = 28;
    const Vec4 zenith = SkyZenithColour();
    const Vec4 horizon = SkyHorizonColour();
    std::vector<uint32_t> rows;
    for (int r = 0; r <= kRings; ++r) {
        // From a little below the horizon (no gap at the ground's far edge) to the top.
        const float elevation = -0.15f + (kPi * 0.5f + 0.15f) * float(r) / float(kRings);
        const float t = std::clamp(elevation / (kPi * 0.5f), 0.0f, 1.0f);
        const Vec4 colour = glm::mix(horizon, zenith, std::pow(t, 0.6f));
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2.0f * kPi * float(s) / float(kSegments);
            const Vec3 dir(std::cos(elevation) * std::sin(a), std::sin(elevation),
                           std::cos(elevation) * std::cos(a));
            b.AddVertex(dir * radius, -dir, colour);
        }
    }
    const uint32_t row = kSegments + 1;
    for (uint32_t r = 0; r < uint32_t(kRings); ++r)
        for (uint32_t s = 0; s < uint32_t(kSegments); ++s) {
            const uint32_t a = r * row + s, up = a + row;
            // Seen from inside, so wound the other way from an outward sphere.
            b.AddTriangle(a, up, a + 1);
            if (r + 1 < uint32_t(kRings))
                b.AddTriangle(a + 1, up, up + 1);  // the top ring is a point
        }
    return b.Build();
}

float DistanceToLine(const CentreLine& line, Vec3 p) {
    float best = 1e30f;
    for (const Vec3& q : line.position) {
        const float dx = q.x - p.x, dz = q.z - p.z;
        best = std::min(best, dx * dx + dz * dz);
    }
    return std::sqrt(best);
}

namespace {
constexpr float kGantryHeight = 6.5f;
float GantrySpan(const TrackProfile& p) { return p.roadWidth + 2.0f * p.kerbWidth + 2.0f; }
}  // namespace

std::vector<SolidBox> GantryFrame(const TrackProfile& p) {
    const float span = GantrySpan(p), height = kGantryHeight;
    return {{Vec3(-0.5f * span, 0.5f * height, 0), Vec3(0.6f, height, 0.6f)},
            {Vec3(0.5f * span, 0.5f * height, 0), Vec3(0.6f, height, 0.6f)},
            {Vec3(0, height - 0.7f, 0), Vec3(span + 0.6f, 1.6f, 0.5f)}};
}

std::shared_ptr<engine::MeshData> BuildGantryMesh(const TrackProfile& p) {
    MeshBuilder b("Gantry");
    const float span = GantrySpan(p);
    const float height = kGantryHeight;
    const Vec4 frame{0.25f, 0.26f, 0.30f, 1.0f};
    b.BeginSubMesh();
    for (const SolidBox& box : GantryFrame(p)) b.AddBox(Place(box.centre), box.size, frame);
    b.BeginSubMesh();
    const float y0 = height - 1.4f, y1 = height, hx = 0.5f * span - 0.4f, z = 0.27f;
    const Vec4 white(1.0f);
    const float repeats = span / 1.6f;
    // Both faces, so riders see it on the way in and in the mirrors of a replay.
    b.AddQuad(Vec3(-hx, y0, -z), Vec3(-hx, y1, -z), Vec3(hx, y1, -z), Vec3(hx, y0, -z), white,
              {0, 0}, {1, repeats});
    b.AddQuad(Vec3(hx, y0, z), Vec3(hx, y1, z), Vec3(-hx, y1, z), Vec3(-hx, y0, z), white, {0, 0},
              {1, repeats});
    return b.Build();
}

std::shared_ptr<engine::MeshData> BuildFinishLineMesh(const TrackProfile& p, float depth) {
    MeshBuilder b("FinishLine");
    const float hx = p.halfRoad(), hz = 0.5f * depth, y = 0.015f;
    // Texture repeats every 4 m (its 8 squares then measure half a metre).
    b.AddQuad(Vec3(-hx, y, -hz), Vec3(-hx, y, hz), Vec3(hx, y, hz), Vec3(hx, y, -hz), Vec4(1.0f),
              {0, 0}, {depth / 4.0f, 2.0f * hx / 4.0f});
    return b.Build();
}

}  // namespace scenes
