#include "scenes/TrackEmbankments.h"

#include <array>
#include <atomic>

#include "platform/packages/RideModel.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/runtime/CacheFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/SurfaceMaterials.h"
#include "scenes/Terrain.h"
#include "scenes/TrackCache.h"
#include "scenes/TrackData.h"
#include "scenes/TrackMeshes.h"

namespace scenes {

using engine::Vec3;

namespace {
constexpr float kPieceSize = 160.0f;  // metres; the drawn banks are cut into squares this wide
constexpr float kLineSpacing = 4.0f;
// Ground beyond the track on every side, so whatever leaves it still has ground under it.
constexpr float kPlainMargin = 2000.0f;
}  // namespace

namespace {
std::atomic<bool> g_drawnWanted{true};

engine::MeshCollider& Ground(engine::SceneObject& obj) {
    obj.setLayer(engine::LayerMask::kTrack);
    obj.setTag(engine::kPenaltySurfaceTag);
    auto& collider = obj.AddComponent<engine::MeshCollider>();
    collider.material.friction = 1.0f;
    collider.material.frictionCombine = engine::MaterialCombine::Minimum;
    return collider;
}
}  // namespace

void SetDrawnBanksWanted(bool wanted) { g_drawnWanted.store(wanted, std::memory_order_relaxed); }

namespace {

// The plain: two triangles, not a box (ray tests against a box kilometres wide lose
// centimetres of precision, enough to make the suspension see the ground above the road).
std::array<Vec3, 4> PlainCorners(const CentreLine& line, float y) {
    Vec3 lo = line.position.front(), hi = lo;
    for (const Vec3& p : line.position) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    lo -= Vec3(kPlainMargin);
    hi += Vec3(kPlainMargin);
    return {Vec3(lo.x, y, lo.z), Vec3(hi.x, y, lo.z), Vec3(hi.x, y, hi.z), Vec3(lo.x, y, hi.z)};
}

void BuildPlain(engine::SceneObject& parent, const std::array<Vec3, 4>& corners) {
    Ground(parent.CreateChild("Ground"))
        .SetMesh({corners.begin(), corners.end()}, {0, 2, 1, 0, 3, 2});  // facing up
}

}  // namespace

std::optional<EmbankmentGround> ShapeEmbankmentGround(const TrackData& t) {
    const CentreLine line = SampleCentreLine(t, kLineSpacing);
    if (line.size() < 3) return std::nullopt;
    const Embankments shape = ShapeEmbankments(line, TrackProfile::For(t).shoulder());
    return EmbankmentGround{BuildEmbankmentSolid(line, shape), PlainCorners(line, shape.plain)};
}

void BuildEmbankmentGround(engine::SceneObject& parent, EmbankmentGround ground) {
    Ground(parent.CreateChild("Embankments"))
        .SetMesh(std::move(ground.banks.vertices), std::move(ground.banks.indices));
    BuildPlain(parent, ground.plain);
}

void BuildEmbankments(engine::SceneObject& parent, const TrackData& t) {
    if (!g_drawnWanted.load(std::memory_order_relaxed)) {
        if (std::optional<EmbankmentGround> ground = KeptEmbankmentGround(t))
            BuildEmbankmentGround(parent, std::move(*ground));
        return;
    }
    const CentreLine line = SampleCentreLine(t, kLineSpacing);
    if (line.size() < 3) return;
    const Embankments shape = ShapeEmbankments(line, TrackProfile::For(t).shoulder());
    engine::SceneObject& banks = parent.CreateChild("Embankments");
    const auto mesh = BuildEmbankmentMesh(line, shape);
    std::vector<Vec3> vertices;
    vertices.reserve(mesh->vertices.size());
    for (const engine::MeshVertex& v : mesh->vertices) vertices.push_back(v.position);
    Ground(banks).SetMesh(std::move(vertices), std::vector<uint32_t>(mesh->indices));
    // Drawn in pieces, so the renderer draws only those in view; they take shadows, cast none.
    const engine::MaterialRef grass = MakeSurfaceMaterial(t.surfaces.ground);
    for (auto& piece : engine::SplitIntoCells(*mesh, kPieceSize)) {
        engine::SceneObject& obj = banks.CreateChild(piece->name);
        obj.AddComponent<engine::MeshFilter>().mesh =
            engine::MeshSlot{piece->name, engine::MeshKind::Custom, std::move(piece)};
        auto& renderer = obj.AddComponent<engine::Renderer>();
        renderer.setSharedMaterial(grass);
        renderer.castShadows = false;
        // Ground: drawn after the road and what stands on it, which hide its pixels first.
        renderer.drawOrder = engine::Renderer::kGroundOrder;
    }
    BuildPlain(parent, PlainCorners(line, shape.plain));
}

// The ground from the data folder's cache when it holds this track's, else shaped and kept there.
std::optional<EmbankmentGround> KeptEmbankmentGround(const TrackData& track) {
    const std::string path = GroundCachePath(track);
    if (path.empty()) return ShapeEmbankmentGround(track);
    const std::string key = EncodeTrack(track);
    if (const std::optional<std::string> kept = engine::ReadCacheFile(path, key)) {
        if (std::optional<EmbankmentGround> ground = DecodeGround(*kept)) return ground;
        engine::Log::Warning("CACHE: " + path +
                             " is damaged (it does not hold a track's ground); it is built again");
    }
    std::optional<EmbankmentGround> ground = ShapeEmbankmentGround(track);
    if (ground) engine::WriteCacheFile(path, key, EncodeGround(*ground));
    return ground;
}

}  // namespace scenes
