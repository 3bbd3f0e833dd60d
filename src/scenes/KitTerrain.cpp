#include "scenes/KitTerrain.h"

#include <algorithm>

#include "platform/packages/RideModel.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/TrackData.h"
#include "scenes/TrackMeshes.h"

namespace scenes {

using engine::Vec3;

namespace {
constexpr float kBankWidth = 45.0f;  // from the wall's foot out to the plain
constexpr float kPlain = -0.05f;     // the flat ground's height
constexpr float kFlat = 0.1f;        // a track lower than this everywhere is flat
const engine::Vec4 kBankGrass{0.30f, 0.48f, 0.20f, 1.0f};
}  // namespace

void BuildKitTerrain(engine::Scene& scene, const TrackData& t) {
    const float highest = std::max_element(t.nodes.begin(), t.nodes.end(), [](Vec3 a, Vec3 b) {
                              return a.y < b.y;
                          })->y;
    if (highest < kFlat) return;
    const CentreLine line = SampleCentreLine(t.nodes, 4.0f);
    if (line.size() < 3) return;
    // From just inside the road's edge, so the grass verge and the walls' feet stand on it too.
    const float edge = 0.5f * t.roadWidth - 0.05f;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    const size_t n = line.size();
    for (size_t k = 0; k < n; ++k) {
        const Vec3 p = line.position[k], r = line.right[k];
        // Left bank outer, left bank inner, right bank inner, right bank outer; the inner points
        // sit just below the road, so the suspension finds the road first.
        const float y = p.y - 0.06f;
        vertices.push_back(p - r * (edge + kBankWidth) + Vec3(0, kPlain - p.y, 0));
        vertices.push_back(Vec3(p.x, y, p.z) - r * edge);
        vertices.push_back(Vec3(p.x, y, p.z) + r * edge);
        vertices.push_back(p + r * (edge + kBankWidth) + Vec3(0, kPlain - p.y, 0));
    }
    for (size_t k = 0; k < n; ++k) {
        const uint32_t a = uint32_t(4 * k), b = uint32_t(4 * ((k + 1) % n));
        // Facing up: counter-clockwise seen from above (forward is +z, right is +x).
        indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        indices.insert(indices.end(), {a + 2, b + 2, b + 3, a + 2, b + 3, a + 3});
    }
    engine::SceneObject& bank = scene.CreateObject("Embankments");
    bank.setLayer(engine::LayerMask::kTrack);
    bank.setTag(engine::kPenaltySurfaceTag);
    auto mesh = std::make_shared<engine::MeshData>();
    mesh->name = "Embankments";
    for (const Vec3& v : vertices)
        mesh->vertices.push_back({v, engine::math::Up, kBankGrass, engine::Vec2(v.x, v.z) / 8.0f});
    mesh->indices = indices;
    mesh->RecalculateBounds();
    bank.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{"Embankments", engine::MeshKind::Custom, mesh};
    bank.AddComponent<engine::Renderer>().setSharedMaterial(
        std::make_shared<engine::Material>("Bank", "Standard"));
    auto& collider = bank.AddComponent<engine::MeshCollider>();
    collider.SetMesh(std::move(vertices), std::move(indices));
    collider.material.friction = 1.0f;
    collider.material.frictionCombine = engine::MaterialCombine::Minimum;
}

}  // namespace scenes
