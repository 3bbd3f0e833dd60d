#include "scenes/TrackScenery.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/render/MeshBuilder.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/Terrain.h"
#include "scenes/TrackMeshes.h"

namespace scenes {

using engine::MeshBuilder;
using engine::Place;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr const char* kGameName = "Redline Riders";

// Footprint of a kind in its own space (front towards +z, the road), metres at scale 1: what
// must keep off the track.
struct Footprint {
    float minX, maxX, minZ, maxZ;
};

Footprint FootprintOf(SceneryKind kind) {
    switch (kind) {
        case SceneryKind::Pine: return {-2.3f, 2.3f, -2.3f, 2.3f};
        case SceneryKind::Oak: return {-3.2f, 3.2f, -3.2f, 3.2f};
        case SceneryKind::Birch: return {-1.6f, 1.6f, -1.6f, 1.6f};
        case SceneryKind::Rock: return {-1.4f, 1.4f, -1.0f, 1.0f};
        case SceneryKind::Building: return {-5.0f, 5.0f, -4.0f, 4.0f};
        case SceneryKind::Fence: return {-2.0f, 2.0f, -0.2f, 0.2f};
        case SceneryKind::Stand: return {-15.0f, 15.0f, -9.0f, 0.6f};
        case SceneryKind::LightPole: return {-0.3f, 0.3f, -0.3f, 0.3f};  // the arm may overhang
        case SceneryKind::Billboard: return {-5.2f, 5.2f, -0.4f, 0.4f};
    }
    return {-1.0f, 1.0f, -1.0f, 1.0f};
}

Vec4 Shade(Vec4 c, float f) { return Vec4(Vec3(c) * f, c.a); }

// --- the template meshes ---------------------------------------------------------------------

void Pine(MeshBuilder& b) {
    const Vec4 trunk{0.36f, 0.25f, 0.15f, 1.0f}, needles{0.14f, 0.36f, 0.17f, 1.0f};
    b.AddCylinder(Place(Vec3(0, 1.0f, 0)), 0.25f, 2.0f, 6, trunk);
    b.AddCone(Place(Vec3(0, 3.4f, 0)), 2.3f, 3.8f, 7, needles);
    b.AddCone(Place(Vec3(0, 5.2f, 0)), 1.8f, 3.2f, 7, Shade(needles, 1.08f));
    b.AddCone(Place(Vec3(0, 6.9f, 0)), 1.2f, 2.6f, 7, Shade(needles, 1.16f));
}

void Oak(MeshBuilder& b) {
    const Vec4 bark{0.33f, 0.24f, 0.16f, 1.0f}, leaves{0.24f, 0.45f, 0.15f, 1.0f};
    b.AddCylinder(Place(Vec3(0, 1.6f, 0)), 0.35f, 3.2f, 6, bark);
    b.AddSphere(Place(Vec3(0, 4.8f, 0), Vec3(0), Vec3(1.0f, 0.8f, 1.0f)), 2.8f, 4, 7, leaves);
    b.AddSphere(Place(Vec3(1.3f, 4.2f, 0.6f)), 1.7f, 4, 6, Shade(leaves, 0.92f));
    b.AddSphere(Place(Vec3(-1.1f, 5.4f, -0.7f)), 1.6f, 4, 6, Shade(leaves, 1.1f));
}

void Birch(MeshBuilder& b) {
    const Vec4 bark{0.88f, 0.87f, 0.82f, 1.0f}, mark{0.15f, 0.14f, 0.13f, 1.0f};
    const Vec4 leaves{0.44f, 0.62f, 0.22f, 1.0f};
    b.AddCylinder(Place(Vec3(0, 3.0f, 0)), 0.16f, 6.0f, 6, bark);
    for (float y : {1.2f, 2.6f, 3.7f}) b.AddCylinder(Place(Vec3(0, y, 0)), 0.17f, 0.12f, 6, mark);
    b.AddSphere(Place(Vec3(0, 6.4f, 0), Vec3(0), Vec3(1.0f, 1.7f, 1.0f)), 1.5f, 4, 7, leaves);
}

void Rock(MeshBuilder& b) {
    const Vec4 stone{0.52f, 0.50f, 0.47f, 1.0f};
    b.AddSphere(Place(Vec3(0, 0.25f, 0), Vec3(6, 20, 4), Vec3(1.4f, 0.75f, 1.0f)), 1.0f, 3, 6,
                stone);
    b.AddSphere(Place(Vec3(0.9f, 0.1f, 0.4f), Vec3(-8, 50, 0), Vec3(0.9f, 0.6f, 0.7f)), 0.6f, 3, 5,
                Shade(stone, 0.88f));
}

// --- the plainer trees for far away ---------------------------------------------------------
// Past the distance where facets no longer show, a tree is drawn with fewer sides and without
// the faces that cannot be seen from there: trunks of three or four sides without caps (the
// crown hides the top, the ground the foot), crowns of three rings of five sides or fewer,
// cone bottoms of n - 2 triangles. Fewer sides make a thinner outline, so radii are widened
// to keep the mean width (an n-sided ring seen from all round is as wide on average as a
// circle of perimeter n * 2 sin(pi / n) r): the same size and colour at a glance, from the
// side, from above and from below (a test holds each kind to it).

// How much wider an n-sided ring must be to look as wide as one of `near` sides.
float Widen(int near, int n) {
    constexpr float kPi = 3.14159265f;
    return (float(near) * std::sin(kPi / float(near))) / (float(n) * std::sin(kPi / float(n)));
}

// The side of a cone (r1 = 0) or frustum standing on `base`, `n` sides, shaded smoothly round;
// with a flat bottom when `bottom` (a pine's tiers are seen from below on a slope).
void Spire(MeshBuilder& b, Vec3 base, float r0, float r1, float height, int n, Vec4 colour,
           bool bottom = false) {
    constexpr float kTau = 6.28318530718f;
    const float slope = (r0 - r1) / std::max(height, 1e-4f);
    const auto first = uint32_t(b.vertexCount());
    for (int k = 0; k <= n; ++k) {
        const float a = kTau * float(k) / float(n);
        const Vec3 dir(std::sin(a), 0.0f, std::cos(a));
        b.AddVertex(base + dir * r0, glm::normalize(dir + Vec3(0.0f, slope, 0.0f)), colour);
        // A cone's tip takes the middle of its facet's normals (one tip vertex per facet).
        const float at = r1 > 0.0f ? a : a + 0.5f * kTau / float(n);
        const Vec3 up(std::sin(at), 0.0f, std::cos(at));
        b.AddVertex(base + dir * r1 + Vec3(0.0f, height, 0.0f),
                    glm::normalize(up + Vec3(0.0f, slope, 0.0f)), colour);
    }
    for (int k = 0; k < n; ++k) {
        const uint32_t p = first + 2 * uint32_t(k);
        b.AddTriangle(p, p + 2, p + 1);
        if (r1 > 0.0f) b.AddTriangle(p + 2, p + 3, p + 1);
    }
    if (!bottom) return;
    const auto rim = uint32_t(b.vertexCount());
    for (int k = 0; k < n; ++k) {
        const float a = kTau * float(k) / float(n);
        b.AddVertex(base + Vec3(std::sin(a), 0.0f, std::cos(a)) * r0, Vec3(0, -1, 0), colour);
    }
    for (int k = 1; k + 1 < n; ++k) b.AddTriangle(rim, rim + uint32_t(k + 1), rim + uint32_t(k));
}

void FarPine(MeshBuilder& b) {
    // Five facets turn more of the cone to the light than seven: the needles a shade darker.
    const Vec4 trunk{0.36f, 0.25f, 0.15f, 1.0f},
        needles = Shade({0.14f, 0.36f, 0.17f, 1.0f}, 0.965f);
    // The cones a little wider than Widen(7, 5), so that they look as big from above too.
    const float t = Widen(6, 3), c = 1.045f;
    Spire(b, Vec3(0, 0, 0), 0.25f * t, 0.25f * t, 1.6f, 3, trunk);
    Spire(b, Vec3(0, 1.5f, 0), 2.3f * c, 0.0f, 3.8f, 5, needles, true);
    Spire(b, Vec3(0, 3.6f, 0), 1.8f * c, 0.0f, 3.2f, 5, Shade(needles, 1.08f), true);
    Spire(b, Vec3(0, 5.6f, 0), 1.2f * c, 0.0f, 2.6f, 5, Shade(needles, 1.16f), true);
}

void FarOak(MeshBuilder& b) {
    const Vec4 bark{0.33f, 0.24f, 0.16f, 1.0f}, leaves{0.24f, 0.45f, 0.15f, 1.0f};
    Spire(b, Vec3(0, 0, 0), 0.35f * Widen(6, 4), 0.35f * Widen(6, 4), 2.8f, 4, bark);
    // Three rings of five (four) sides instead of four of seven (six): the middle ring is
    // narrower than a sphere's equator, so the crown is widened.
    b.AddSphere(Place(Vec3(0, 4.8f, 0), Vec3(0), Vec3(1.12f, 0.8f, 1.12f)), 2.8f, 3, 5, leaves);
    b.AddSphere(Place(Vec3(1.3f, 4.2f, 0.6f), Vec3(0), Vec3(1.1f, 1.0f, 1.1f)), 1.7f, 3, 4,
                Shade(leaves, 0.92f));
    b.AddSphere(Place(Vec3(-1.1f, 5.4f, -0.7f), Vec3(0), Vec3(1.1f, 1.0f, 1.1f)), 1.6f, 3, 4,
                Shade(leaves, 1.1f));
}

void FarBirch(MeshBuilder& b) {
    // The dark marks are under a pixel wide from here: their share darkens the bark instead.
    const Vec4 bark{0.84f, 0.83f, 0.78f, 1.0f}, leaves{0.44f, 0.62f, 0.22f, 1.0f};
    Spire(b, Vec3(0, 0, 0), 0.16f * Widen(6, 3), 0.16f * Widen(6, 3), 5.0f, 3, bark);
    // Four rings, as near: with three the tall crown would come to points.
    b.AddSphere(Place(Vec3(0, 6.4f, 0), Vec3(0), Vec3(1.04f, 1.7f, 1.04f)), 1.5f, 4, 5, leaves);
}

// The rock's lumps with five sides and its small stone as a double pyramid.
void FarRock(MeshBuilder& b) {
    const Vec4 stone{0.52f, 0.50f, 0.47f, 1.0f};
    b.AddSphere(Place(Vec3(0, 0.25f, 0), Vec3(6, 20, 4), Vec3(1.44f, 0.75f, 1.03f)), 1.0f, 3, 5,
                stone);
    b.AddSphere(Place(Vec3(0.9f, 0.1f, 0.4f), Vec3(-8, 50, 0), Vec3(1.04f, 0.69f, 0.8f)), 0.6f, 2,
                4, Shade(stone, 0.88f));
}

// A house: walls, a pitched roof with its gables, a door and windows on the front (+z).
void Building(MeshBuilder& b) {
    const Vec4 wall{0.86f, 0.82f, 0.72f, 1.0f}, roof{0.55f, 0.20f, 0.15f, 1.0f};
    const Vec4 glass{0.20f, 0.26f, 0.32f, 1.0f}, door{0.35f, 0.22f, 0.12f, 1.0f};
    const float w = 9.0f, d = 7.0f, h = 4.5f, ridge = 2.6f;
    b.AddBox(Place(Vec3(0, 0.5f * h, 0)), Vec3(w, h, d), wall);
    const float hx = 0.5f * w + 0.3f, hz = 0.5f * d + 0.4f;
    const Vec3 ridgeL(-hx, h + ridge, 0), ridgeR(hx, h + ridge, 0);
    b.AddQuad(Vec3(-hx, h - 0.2f, hz), Vec3(hx, h - 0.2f, hz), ridgeR, ridgeL, roof);    // front
    b.AddQuad(Vec3(hx, h - 0.2f, -hz), Vec3(-hx, h - 0.2f, -hz), ridgeL, ridgeR, roof);  // back
    // Gables, facing out along x.
    for (float s : {-1.0f, 1.0f}) {
        const float x = s * 0.5f * w;
        const Vec3 a(x, h, s * 0.5f * d), c(x, h, -s * 0.5f * d), top(x, h + ridge - 0.15f, 0);
        const Vec3 n(s, 0, 0);
        const uint32_t ia = b.AddVertex(a, n, wall), ic = b.AddVertex(c, n, wall),
                       it = b.AddVertex(top, n, wall);
        b.AddTriangle(ia, ic, it);
    }
    const float z = 0.5f * d + 0.03f;
    b.AddBox(Place(Vec3(0, 1.05f, z)), Vec3(1.1f, 2.1f, 0.08f), door);
    for (float x : {-2.8f, 2.8f}) b.AddBox(Place(Vec3(x, 2.2f, z)), Vec3(1.6f, 1.2f, 0.08f), glass);
    b.AddBox(Place(Vec3(2.0f, h + 1.6f, -1.0f)), Vec3(0.7f, 2.2f, 0.7f), Shade(wall, 0.8f));
}

// One 4 m section of a post-and-rail fence along x.
void Fence(MeshBuilder& b) {
    const Vec4 wood{0.62f, 0.50f, 0.36f, 1.0f};
    b.AddBox(Place(Vec3(-1.9f, 0.6f, 0)), Vec3(0.14f, 1.2f, 0.14f), Shade(wood, 0.85f));
    b.AddBox(Place(Vec3(1.9f, 0.6f, 0)), Vec3(0.14f, 1.2f, 0.14f), Shade(wood, 0.85f));
    for (float y : {0.5f, 1.0f}) b.AddBox(Place(Vec3(0, y, 0)), Vec3(4.0f, 0.12f, 0.06f), wood);
}

// A grandstand 30 m long, its front edge on the origin and its rows stepping back (-z), a
// roof on posts; the crowd (sub-mesh 1) sits on every row.
void Stand(MeshBuilder& b) {
    const Vec4 concrete{0.70f, 0.69f, 0.66f, 1.0f};
    const Vec4 seatA{0.85f, 0.15f, 0.12f, 1.0f}, seatB{0.95f, 0.80f, 0.15f, 1.0f};
    constexpr int kRows = 6;
    constexpr float kLength = 30.0f, kStep = 1.3f, kRise = 0.55f;
    for (int r = 0; r < kRows; ++r) {
        const float z = -kStep * (float(r) + 0.5f), y = kRise * float(r + 1);
        b.AddBox(Place(Vec3(0, 0.5f * y, z)), Vec3(kLength, y, kStep), concrete);
        b.AddBox(Place(Vec3(0, y + 0.12f, z - 0.2f)), Vec3(kLength - 0.4f, 0.25f, 0.5f),
                 r % 2 ? seatA : seatB);
    }
    const float back = -kStep * float(kRows);
    b.AddBox(Place(Vec3(0, 3.2f, back - 0.15f)), Vec3(kLength, 6.4f, 0.3f), concrete);
    b.AddBox(Place(Vec3(0, 6.8f, 0.5f * back + 0.6f), Vec3(6.0f, 0, 0)),
             Vec3(kLength + 1.0f, 0.25f, -back + 2.6f), Vec4(0.90f, 0.90f, 0.92f, 1.0f));
    for (float x : {-0.5f * kLength + 0.4f, 0.0f, 0.5f * kLength - 0.4f})
        b.AddBox(Place(Vec3(x, 3.4f, 0.3f)), Vec3(0.25f, 6.8f, 0.25f), concrete);
    b.BeginSubMesh();
    // The crowd: one picture of people per row, standing on the row behind the seats.
    const float hx = 0.5f * kLength - 0.3f;
    for (int r = 0; r < kRows; ++r) {
        const float z = -kStep * float(r) - 0.9f, y = kRise * float(r + 1) + 0.05f;
        b.AddQuad(Vec3(-hx, y, z), Vec3(hx, y, z), Vec3(hx, y + 1.1f, z), Vec3(-hx, y + 1.1f, z),
                  Vec4(1.0f), Vec2(0.0f, 0.0f), Vec2(kLength / 6.0f, 1.0f));
    }
}

// A pole with its arm reaching out over the front (+z) and a lamp at the end.
void LightPole(MeshBuilder& b) {
    const Vec4 steel{0.55f, 0.57f, 0.60f, 1.0f}, lamp{1.0f, 0.97f, 0.80f, 1.0f};
    b.AddCylinder(Place(Vec3(0, 5.0f, 0)), 0.14f, 10.0f, 6, steel);
    b.AddBox(Place(Vec3(0, 9.9f, 1.2f)), Vec3(0.14f, 0.14f, 2.5f), steel);
    b.AddBox(Place(Vec3(0, 9.75f, 2.4f)), Vec3(0.5f, 0.22f, 0.9f), lamp);
}

// A board on two legs; the faces (sub-mesh 1) show the game's name on both sides.
void Billboard(MeshBuilder& b) {
    const Vec4 frame{0.22f, 0.22f, 0.25f, 1.0f};
    constexpr float kW = 10.0f, kH = 3.0f, kY = 3.8f;
    for (float x : {-3.6f, 3.6f})
        b.AddBox(Place(Vec3(x, 0.5f * kY, 0)), Vec3(0.3f, kY, 0.3f), frame);
    b.AddBox(Place(Vec3(0, kY + 0.5f * kH, 0)), Vec3(kW + 0.3f, kH + 0.3f, 0.3f), frame);
    b.BeginSubMesh();
    const float hx = 0.5f * kW, y0 = kY, y1 = kY + kH, z = 0.17f;
    // Seen from the front, +x is on the viewer's left: the texture runs the other way.
    const Vec2 from(1.0f, 0.0f), to(0.0f, 1.0f);
    b.AddQuad(Vec3(-hx, y0, z), Vec3(hx, y0, z), Vec3(hx, y1, z), Vec3(-hx, y1, z), Vec4(1.0f),
              from, to);
    b.AddQuad(Vec3(hx, y0, -z), Vec3(-hx, y0, -z), Vec3(-hx, y1, -z), Vec3(hx, y1, -z), Vec4(1.0f),
              from, to);
}

engine::MeshDataRef Build(SceneryKind kind) {
    MeshBuilder b(SceneryKindName(kind));
    switch (kind) {
        case SceneryKind::Pine: Pine(b); break;
        case SceneryKind::Oak: Oak(b); break;
        case SceneryKind::Birch: Birch(b); break;
        case SceneryKind::Rock: Rock(b); break;
        case SceneryKind::Building: Building(b); break;
        case SceneryKind::Fence: Fence(b); break;
        case SceneryKind::Stand: Stand(b); break;
        case SceneryKind::LightPole: LightPole(b); break;
        case SceneryKind::Billboard: Billboard(b); break;
    }
    return b.Build();
}

engine::MeshDataRef BuildFar(SceneryKind kind) {
    MeshBuilder b(std::string(SceneryKindName(kind)) + " far");
    switch (kind) {
        case SceneryKind::Pine: FarPine(b); break;
        case SceneryKind::Oak: FarOak(b); break;
        case SceneryKind::Birch: FarBirch(b); break;
        case SceneryKind::Rock: FarRock(b); break;
        default: return nullptr;
    }
    return b.Build();
}

// --- the textures ----------------------------------------------------------------------------

void Put(engine::Texture& t, int x, int y, Vec3 c) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return;
    uint8_t* p = &t.pixels[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
    for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
    p[3] = 255;
}

}  // namespace

// People in the stands: shirts of every colour, heads above, shade between them.
engine::TextureRef CrowdTexture() {
    static const engine::TextureRef texture = [] {
        constexpr int kW = 256, kH = 64;
        auto t = engine::Texture::Make("Crowd", kW, kH);
        t->pixels.assign(size_t(kW) * kH * 4, 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) Put(*t, x, y, Vec3(0.16f, 0.16f, 0.18f));
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const Vec3 shirts[] = {{0.85f, 0.15f, 0.12f}, {0.95f, 0.85f, 0.20f}, {0.20f, 0.35f, 0.80f},
                               {0.95f, 0.95f, 0.95f}, {0.15f, 0.60f, 0.30f}, {0.90f, 0.45f, 0.10f},
                               {0.10f, 0.10f, 0.12f}, {0.55f, 0.25f, 0.65f}};
        const Vec3 skins[] = {{0.93f, 0.76f, 0.62f}, {0.76f, 0.55f, 0.40f}, {0.45f, 0.30f, 0.20f}};
        for (int x0 = 0; x0 < kW; x0 += 8) {
            const int shift = int(unit(rng) * 3.0f);
            const Vec3 shirt = shirts[size_t(unit(rng) * 7.99f)] * (0.8f + 0.2f * unit(rng));
            const Vec3 skin = skins[size_t(unit(rng) * 2.99f)];
            // Body from the bottom, head on top: rows are bottom-up.
            for (int y = 0; y < 34 + shift; ++y)
                for (int x = 1; x < 7; ++x) Put(*t, x0 + x, y, shirt);
            const int cy = 44 + shift;
            for (int y = cy - 6; y <= cy + 6; ++y)
                for (int x = -5; x <= 5; ++x)
                    if (x * x + (y - cy) * (y - cy) <= 22) Put(*t, x0 + 4 + x, y, skin);
            if (unit(rng) < 0.3f)  // an arm raised
                for (int y = 30; y < 58; ++y) Put(*t, x0 + 7, y, shirt);
        }
        return engine::TextureRef(t);
    }();
    return texture;
}

namespace {

// The billboard's lettering: the few letters of the game's name as strokes on a grid whose
// capitals are 1 high (x from the pen, y up from the baseline), each with its advance. Arcs are
// (centre x, centre y, radius, from degrees, to degrees), drawn as short segments.
struct Stroke {
    float x0, y0, x1, y1;
};
struct Arc {
    float cx, cy, r, from, to;
};
struct Letter {
    char c;
    float advance;
    std::vector<Stroke> lines;
    std::vector<Arc> arcs;
};

const std::vector<Letter>& Letters() {
    static const std::vector<Letter> letters = {
        {'R',
         0.72f,
         {{0, 0, 0, 1}, {0, 1, 0.3f, 1}, {0, 0.5f, 0.3f, 0.5f}, {0.25f, 0.5f, 0.6f, 0}},
         {{0.3f, 0.75f, 0.25f, 90, -90}}},
        {'e', 0.62f, {{0, 0.26f, 0.5f, 0.26f}}, {{0.25f, 0.26f, 0.25f, 0, 320}}},
        {'d', 0.62f, {{0.5f, 0, 0.5f, 1}}, {{0.25f, 0.26f, 0.25f, 0, 360}}},
        {'l', 0.3f, {{0.05f, 0, 0.05f, 1}}, {}},
        {'i', 0.3f, {{0.05f, 0, 0.05f, 0.55f}, {0.05f, 0.8f, 0.05f, 0.81f}}, {}},
        {'n', 0.64f, {{0, 0, 0, 0.55f}, {0.5f, 0, 0.5f, 0.3f}}, {{0.25f, 0.3f, 0.25f, 180, 0}}},
        {'r', 0.48f, {{0, 0, 0, 0.55f}}, {{0.3f, 0.3f, 0.25f, 180, 70}}},
        {'s', 0.56f, {}, {{0.24f, 0.415f, 0.135f, 20, 270}, {0.24f, 0.135f, 0.135f, 90, -160}}},
        {' ', 0.35f, {}, {}},
    };
    return letters;
}

// The name's strokes laid out along a line, slanted forward, from x = 0.
std::vector<Stroke> Lettering(const char* text, float& width) {
    std::vector<Stroke> out;
    float pen = 0.0f;
    constexpr float kSlant = 0.18f;
    auto put = [&](float x0, float y0, float x1, float y1) {
        out.push_back({pen + x0 + kSlant * y0, y0, pen + x1 + kSlant * y1, y1});
    };
    for (const char* c = text; *c; ++c) {
        const Letter* l = nullptr;
        for (const Letter& candidate : Letters())
            if (candidate.c == *c) l = &candidate;
        if (!l) continue;
        for (const Stroke& s : l->lines) put(s.x0, s.y0, s.x1, s.y1);
        for (const Arc& a : l->arcs) {
            constexpr int kSteps = 14;
            for (int k = 0; k < kSteps; ++k) {
                const float t0 = glm::radians(a.from + (a.to - a.from) * float(k) / kSteps);
                const float t1 = glm::radians(a.from + (a.to - a.from) * float(k + 1) / kSteps);
                put(a.cx + a.r * std::cos(t0), a.cy + a.r * std::sin(t0), a.cx + a.r * std::cos(t1),
                    a.cy + a.r * std::sin(t1));
            }
        }
        pen += l->advance;
    }
    width = pen + kSlant;
    return out;
}

float SegmentDistance(float px, float py, const Stroke& s) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float len2 = dx * dx + dy * dy;
    const float t =
        len2 > 0.0f ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    const float ex = px - (s.x0 + t * dx), ey = py - (s.y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

// The game's name in bold italic on a white board with a red band along the foot, drawn from
// the game's own strokes (the font files live with the window, which a headless run never
// loads).
engine::TextureRef BillboardTexture() {
    static const engine::TextureRef texture = [] {
        constexpr int kW = 512, kH = 160, kBand = 30;
        auto t = engine::Texture::Make("Billboard", kW, kH);
        t->pixels.assign(size_t(kW) * kH * 4, 0);
        const Vec3 white(0.96f, 0.96f, 0.94f), red(0.80f, 0.08f, 0.06f), ink(0.10f, 0.10f, 0.12f);
        float width = 1.0f;
        const std::vector<Stroke> strokes = Lettering(kGameName, width);
        // Capitals up to 78 pixels high, above the band; strokes 13 % of that thick.
        const float cap = std::min(78.0f, 0.92f * float(kW) / width);
        const float left = 0.5f * (float(kW) - width * cap), baseline = 52.0f;
        const float half = 0.5f * 0.13f * cap;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float gx = (float(x) + 0.5f - left) / cap;
                const float gy = (float(y) + 0.5f - baseline) / cap;
                float d = 1e30f;
                if (gy > -0.3f && gy < 1.3f && gx > -0.3f && gx < width + 0.3f)
                    for (const Stroke& s : strokes) d = std::min(d, SegmentDistance(gx, gy, s));
                // Coverage over a pixel's width at the stroke's edge.
                const float cover = std::clamp(half - d * cap + 0.5f, 0.0f, 1.0f);
                Put(*t, x, y, glm::mix(y < kBand ? red : white, ink, cover));
            }
        return engine::TextureRef(t);
    }();
    return texture;
}

namespace {

engine::MaterialRef MakeMaterial(const char* name, engine::TextureRef texture = nullptr) {
    auto m = std::make_shared<engine::Material>(name, "Standard");
    m->mainTexture = std::move(texture);
    return m;
}

uint32_t Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

// The centre-line point `at` metres along the lap, with the flat right-hand side there.
void AlongLine(const CentreLine& line, float at, Vec3& position, Vec3& right) {
    at = std::fmod(at, line.length);
    if (at < 0.0f) at += line.length;
    const size_t n = line.size();
    const size_t i = size_t(std::upper_bound(line.distance.begin(), line.distance.end(), at) -
                            line.distance.begin()) -
                     1;
    const size_t j = (i + 1) % n;
    const float end = j == 0 ? line.length : line.distance[j];
    const float f =
        end > line.distance[i] ? (at - line.distance[i]) / (end - line.distance[i]) : 0.0f;
    position = glm::mix(line.position[i], line.position[j], f);
    right = glm::normalize(glm::mix(line.right[i], line.right[j], f));
}

}  // namespace

engine::MeshDataRef SceneryFarMesh(SceneryKind kind) {
    static const std::vector<engine::MeshDataRef> meshes = [] {
        std::vector<engine::MeshDataRef> all;
        for (int k = 0; k <= int(SceneryKind::Billboard); ++k)
            all.push_back(BuildFar(SceneryKind(k)));
        return all;
    }();
    return meshes[size_t(kind)];
}

engine::MeshDataRef SceneryMesh(SceneryKind kind) {
    static const std::vector<engine::MeshDataRef> meshes = [] {
        std::vector<engine::MeshDataRef> all;
        for (int k = 0; k <= int(SceneryKind::Billboard); ++k) all.push_back(Build(SceneryKind(k)));
        return all;
    }();
    return meshes[size_t(kind)];
}

std::vector<SceneryObject> PlaceScenery(const CentreLine& line, const TrackProfile& profile,
                                        const Embankments& land,
                                        const std::vector<TrackScenery>& items, size_t& leftOut) {
    std::vector<SceneryObject> out;
    leftOut = 0;
    if (line.size() < 3 || !(line.length > 0.0f)) return out;
    const float keepOut = profile.barrierOffset() + profile.barrierThickness + 0.5f;
    for (size_t k = 0; k < items.size(); ++k) {
        const TrackScenery& item = items[k];
        const Footprint f = FootprintOf(item.kind);
        for (int j = 0; j < item.count; ++j) {
            Vec3 centre, right;
            AlongLine(line, item.at + float(j) * item.every, centre, right);
            const Vec3 p = centre + right * item.offset;
            // Facing the road, then turned by the entry's yaw.
            const Vec3 toRoad = right * (item.offset > 0.0f ? -1.0f : 1.0f);
            const float yaw = glm::degrees(std::atan2(toRoad.x, toRoad.z)) + item.yaw;
            const float c = std::cos(glm::radians(yaw)), s = std::sin(glm::radians(yaw));
            // Local +x and +z in the world, as Place turns them.
            const Vec3 ax(c, 0.0f, -s), az(s, 0.0f, c);
            bool clear = true;
            // Things on one narrow foot (a trunk, a pole) stand at the ground under it, the
            // rest at the lowest ground under their footprint.
            const bool narrow =
                item.kind != SceneryKind::Building && item.kind != SceneryKind::Stand &&
                item.kind != SceneryKind::Fence && item.kind != SceneryKind::Billboard;
            float ground = narrow ? GroundHeight(line, land, p) : 1e30f;
            for (float x : {f.minX, 0.5f * (f.minX + f.maxX), f.maxX})
                for (float z : {f.minZ, f.maxZ}) {
                    const Vec3 corner = p + (ax * x + az * z) * item.scale;
                    clear = clear && DistanceToLine(line, corner) > keepOut;
                    if (!narrow) ground = std::min(ground, GroundHeight(line, land, corner));
                }
            if (!clear) {
                ++leftOut;
                continue;
            }
            const uint32_t h = Hash(uint32_t(k), uint32_t(j));
            SceneryObject o;
            o.kind = item.kind;
            // The lowest corner's ground, a little under it, so nothing floats on a slope.
            o.position = Vec3(p.x, ground - 0.1f, p.z);
            o.yaw = yaw;
            o.scale = item.scale;
            o.variant = float(h & 0xFFFFu) / 65535.0f;
            out.push_back(o);
        }
    }
    return out;
}

std::vector<TrackScenery> GeneratedScenery(const CentreLine& line, const TrackProfile& profile,
                                           unsigned seed, float clearance) {
    std::vector<TrackScenery> items;
    if (line.size() < 3 || !(line.length > 0.0f)) return items;
    // A private generator: the game's seeded random source must not move for looks.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float length = line.length;
    const float wall = profile.barrierOffset() + profile.barrierThickness;
    auto add = [&](SceneryKind kind, float at, float offset, float scale = 1.0f, int count = 1,
                   float every = 10.0f, float yaw = 0.0f) {
        TrackScenery s;
        s.kind = kind;
        s.at = std::fmod(at + length, length);
        s.offset = offset;
        s.scale = scale;
        s.count = count;
        s.every = every;
        s.yaw = yaw;
        items.push_back(s);
    };
    auto side = [&] { return unit(rng) < 0.5f ? -1.0f : 1.0f; };
    // Forest: thick near the track, thinning out to 220 m; pines most, then oaks and birches.
    constexpr float kReach = 220.0f;
    for (int k = 0; k < 420; ++k) {
        const float off = wall + clearance + kReach * std::pow(unit(rng), 1.6f);
        const float pick = unit(rng);
        const SceneryKind kind = pick < 0.5f   ? SceneryKind::Pine
                                 : pick < 0.8f ? SceneryKind::Oak
                                               : SceneryKind::Birch;
        add(kind, length * unit(rng), side() * off, 0.75f + 0.6f * unit(rng), 1, 10.0f,
            360.0f * unit(rng));
    }
    for (int k = 0; k < 50; ++k)
        add(SceneryKind::Rock, length * unit(rng), side() * (wall + clearance + 120.0f * unit(rng)),
            0.6f + unit(rng), 1, 10.0f, 360.0f * unit(rng));
    // Grandstands both sides just past the line (the grid sees them ahead, under an open sky),
    // light poles along the start straight.
    for (float s : {-1.0f, 1.0f}) {
        add(SceneryKind::Stand, 18.0f, s * (wall + 2.5f), 1.0f, 2, 32.0f);
        add(SceneryKind::LightPole, -160.0f, s * (wall + 1.2f), 1.0f, 9, 40.0f);
    }
    // Billboards round the lap, a little back from the barriers.
    for (int k = 0; k < 5; ++k)
        add(SceneryKind::Billboard, length * (0.12f + 0.19f * float(k)),
            (k % 2 ? -1.0f : 1.0f) * (wall + 5.0f + 4.0f * unit(rng)));
    // A farm or two: a house or two behind a fenced paddock.
    for (int k = 0; k < 2; ++k) {
        const float at = length * (0.3f + 0.4f * float(k)) + 60.0f * unit(rng);
        const float s = side();
        add(SceneryKind::Fence, at - 30.0f, s * (wall + 14.0f), 1.0f, 16, 4.0f);
        add(SceneryKind::Building, at, s * (wall + 32.0f), 1.0f, 2, 16.0f);
    }
    return items;
}

void AddTrackScenery(engine::SceneObject& parent, const CentreLine& line,
                     const TrackProfile& profile, const std::vector<TrackScenery>& items,
                     const std::string& trackName) {
    const Embankments land = ShapeEmbankments(line, profile.shoulder());
    size_t leftOut = 0;
    const std::vector<SceneryObject> objects = PlaceScenery(line, profile, land, items, leftOut);
    if (leftOut > 0)
        engine::Log::Warning("TRACK: " + trackName + ": " + std::to_string(leftOut) +
                             " scenery objects would stand on the track; left out");
    const engine::MaterialRef props = MakeMaterial("Scenery");
    const engine::MaterialRef crowd = MakeMaterial("Crowd", CrowdTexture());
    const engine::MaterialRef board = MakeMaterial("Billboard", BillboardTexture());
    // Trees and rocks fade into the fog; buildings, stands and billboards stay in view.
    engine::StaticBatch trees("Trees"), small("Props"), fences("Fences"), large("Buildings");
    for (const SceneryObject& o : objects) {
        const engine::Mat4 at = Place(o.position, Vec3(0.0f, o.yaw, 0.0f), Vec3(o.scale));
        const float v = o.variant;
        const engine::MeshData& mesh = *SceneryMesh(o.kind);
        const engine::MeshDataRef far = SceneryFarMesh(o.kind);
        auto add = [&](engine::StaticBatch& batch, const std::vector<engine::MaterialRef>& looks,
                       Vec4 tint) {
            if (far) batch.Add(mesh, *far, at, looks, tint);
            else batch.Add(mesh, at, looks, tint);
        };
        switch (o.kind) {
            case SceneryKind::Pine:
            case SceneryKind::Oak:
            case SceneryKind::Birch:
                add(trees, {props},
                    Vec4(0.85f + 0.3f * v, 0.9f + 0.2f * v, 0.85f + 0.15f * (1 - v), 1));
                break;
            case SceneryKind::Rock:
            case SceneryKind::LightPole:
                add(small, {props}, Vec4(Vec3(0.9f + 0.2f * v), 1.0f));
                break;
            case SceneryKind::Fence: add(fences, {props}, Vec4(1.0f)); break;
            case SceneryKind::Building:
                add(large, {props},
                    Vec4(0.9f + 0.1f * v, 0.9f + 0.08f * (1 - v), 0.85f + 0.15f * v, 1));
                break;
            case SceneryKind::Stand: add(large, {props, crowd}, Vec4(1.0f)); break;
            case SceneryKind::Billboard: add(large, {props, board}, Vec4(1.0f)); break;
        }
    }
    trees.AddTo(parent, {.castShadows = true, .drawDistance = 420.0f, .farFrom = kSceneryFarFrom});
    small.AddTo(parent, {.castShadows = true, .drawDistance = 250.0f, .farFrom = kSceneryFarFrom});
    fences.AddTo(parent, {.castShadows = false, .drawDistance = 200.0f});
    large.AddTo(parent, {.castShadows = true, .drawDistance = 0.0f});
}

}  // namespace scenes
