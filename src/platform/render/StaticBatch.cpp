#include "platform/render/StaticBatch.h"

#include <algorithm>

#include "platform/render/MeshBuilder.h"
#include "platform/runtime/SceneObject.h"

namespace engine {

StaticBatch::StaticBatch(std::string name, float cellSize)
    : name_(std::move(name)), cellSize_(cellSize > 0.0f ? cellSize : 80.0f) {}

void StaticBatch::Add(const MeshData& mesh, const Mat4& placement, const MaterialRef& material,
                      Vec4 tint) {
    Add(mesh, placement, std::vector<MaterialRef>{material}, tint);
}

void StaticBatch::Add(const MeshData& mesh, const Mat4& placement,
                      const std::vector<MaterialRef>& materials, Vec4 tint) {
    if (!mesh.valid() || mesh.indices.empty()) return;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    // A mirroring placement turns the winding round; swap two corners to keep the outside out.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
    const std::vector<SubMesh> ranges = mesh.DrawRanges();
    for (size_t k = 0; k < ranges.size(); ++k) {
        const SubMesh& r = ranges[k];
        if (r.indexCount == 0) continue;
        const MaterialRef material =
            materials.empty() ? nullptr : materials[std::min(k, materials.size() - 1)];
        auto [it, added] = groups_.try_emplace(material.get());
        if (added) {
            it->second.first = material;
            it->second.second = std::make_shared<MeshData>();
            order_.push_back(material.get());
        }
        MeshData& out = *it->second.second;
        // Vertices of this range only, each copied once.
        uint32_t lo = r.firstIndex + r.indexCount, hi = 0;
        for (uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; ++i) {
            lo = std::min(lo, mesh.indices[i]);
            hi = std::max(hi, mesh.indices[i]);
        }
        const auto base = uint32_t(out.vertices.size());
        for (uint32_t v = lo; v <= hi; ++v) {
            const MeshVertex& src = mesh.vertices[v];
            MeshVertex dst = src;
            dst.position = Vec3(placement * Vec4(src.position, 1.0f));
            const Vec3 n = normalMatrix * src.normal;
            const float len = glm::length(n);
            dst.normal = len > 0.0f ? n / len : Vec3(0, 1, 0);
            dst.color = src.color * tint;
            out.vertices.push_back(dst);
        }
        for (uint32_t i = r.firstIndex; i + 3 <= r.firstIndex + r.indexCount; i += 3) {
            const uint32_t a = mesh.indices[i] - lo + base, b = mesh.indices[i + 1] - lo + base,
                           c = mesh.indices[i + 2] - lo + base;
            if (mirrored) out.indices.insert(out.indices.end(), {a, c, b});
            else out.indices.insert(out.indices.end(), {a, b, c});
        }
    }
}

size_t StaticBatch::triangleCount() const {
    size_t n = 0;
    for (const auto& [key, group] : groups_) n += group.second->triangleCount();
    return n;
}

std::vector<std::pair<MaterialRef, std::shared_ptr<MeshData>>> StaticBatch::Take() {
    std::vector<std::pair<MaterialRef, std::shared_ptr<MeshData>>> out;
    for (const Material* key : order_) {
        auto& [material, merged] = groups_[key];
        merged->name = name_;
        for (auto& piece : SplitIntoCells(*merged, cellSize_))
            out.emplace_back(material, std::move(piece));
    }
    groups_.clear();
    order_.clear();
    return out;
}

SceneObject& StaticBatch::AddTo(SceneObject& parent, const StaticBatchOptions& options) {
    SceneObject& group = parent.CreateChild(name_);
    for (auto& [material, piece] : Take()) {
        SceneObject& obj = group.CreateChild(piece->name);
        const std::string meshName = piece->name;
        obj.AddComponent<MeshFilter>().mesh =
            MeshSlot{meshName, MeshKind::Custom, std::move(piece)};
        auto& renderer = obj.AddComponent<Renderer>();
        renderer.setSharedMaterials({material});
        renderer.castShadows = options.castShadows;
        renderer.drawDistance = options.drawDistance;
    }
    return group;
}

}  // namespace engine
