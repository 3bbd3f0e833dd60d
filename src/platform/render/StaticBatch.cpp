/*
 * Merges many placed mesh copies into a few large meshes and hands them over as pieces or scene
 * objects. The Add overloads end in one that picks a ground cell from the placement's origin and
 * calls Append twice, once for the full mesh and once for the far one. Append bakes position,
 * normal and tint into the vertices, so a finished piece needs no transform of its own. Take names
 * the groups, computes their bounds and empties the batch; AddTo builds its child objects from
 * what Take returns.
 */
#include "platform/render/StaticBatch.h"

#include <algorithm>
#include <cmath>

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
    Add(mesh, mesh, placement, materials, tint);
}

void StaticBatch::Add(const MeshData& mesh, const MeshData& far, const Mat4& placement,
                      const std::vector<MaterialRef>& materials, Vec4 tint) {
    if (!mesh.valid() || mesh.indices.empty()) return;
    const Vec3 origin(placement[3]);
    // Rounding down matters left of zero: with 80 m cells x = -10 gives cell -1, while a plain
    // cast would give 0 and make the cells around the origin double width.
    const int cellX = int(std::floor(origin.x / cellSize_));
    const int cellZ = int(std::floor(origin.z / cellSize_));
    Append(mesh, placement, materials, tint, cellX, cellZ, Part::Full);
    // The overload without a far template passes the same mesh twice, so equal addresses mean
    // there is none. An invalid or empty template counts as none too.
    const bool plainer = &far != &mesh && far.valid() && !far.indices.empty();
    // The far mesh is filled even without a plainer template, because another object in the cell
    // may bring one and the far mesh must then hold them all.
    Append(plainer ? far : mesh, placement, materials, tint, cellX, cellZ,
           plainer ? Part::Plainer : Part::FarAsFull);
}

void StaticBatch::Append(const MeshData& mesh, const Mat4& placement,
                         const std::vector<MaterialRef>& materials, Vec4 tint, int cellX, int cellZ,
                         Part part) {
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // the direction (1, 1, 0) into (0.5, 1, 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    // A mirroring placement turns the winding round; swap two corners to keep the outside out.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
    const std::vector<SubMesh> ranges = mesh.DrawRanges();
    for (size_t k = 0; k < ranges.size(); ++k) {
        const SubMesh& r = ranges[k];
        if (r.indexCount == 0) continue;
        const MaterialRef material =
            materials.empty() ? nullptr : materials[std::min(k, materials.size() - 1)];
        // The slot is the material's position in order of first use. Keying on it instead of the
        // pointer keeps the map's order independent of memory addresses.
        const size_t slot =
            size_t(std::find(order_.begin(), order_.end(), material.get()) - order_.begin());
        if (slot == order_.size()) order_.push_back(material.get());
        Group& group = groups_[{slot, cellX, cellZ}];
        if (!group.piece.mesh) {
            group.piece.material = material;
            group.piece.mesh = std::make_shared<MeshData>();
            group.piece.far = std::make_shared<MeshData>();
        }
        if (part == Part::Plainer) group.hasFar = true;
        MeshData& out = part == Part::Full ? *group.piece.mesh : *group.piece.far;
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
            // A zero-length normal becomes straight up, which avoids a division by zero.
            dst.normal = len > 0.0f ? n / len : Vec3(0, 1, 0);
            dst.color = src.color * tint;
            out.vertices.push_back(dst);
        }
        // Incomplete trailing indices are dropped. The others are rebased: with lo = 10 and base =
        // 200, index 12 becomes 202.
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
    for (const auto& [key, group] : groups_) n += group.piece.mesh->triangleCount();
    return n;
}

std::vector<StaticBatchPiece> StaticBatch::Take() {
    std::vector<StaticBatchPiece> out;
    for (auto& [key, group] : groups_) {
        StaticBatchPiece& piece = group.piece;
        // A far template only for another material of the cell leaves this one as it is.
        if (piece.mesh->indices.empty()) continue;
        const std::string name = name_ + "[" + std::to_string(std::get<1>(key)) + "," +
                                 std::to_string(std::get<2>(key)) + "]";
        piece.mesh->name = name;
        piece.mesh->RecalculateBounds();
        // Without a plainer template the far mesh would only duplicate the full one, so it is
        // dropped.
        if (group.hasFar && !piece.far->indices.empty()) {
            piece.far->name = name + " far";
            piece.far->RecalculateBounds();
        } else {
            piece.far.reset();
        }
        out.push_back(std::move(piece));
    }
    // Both go together, since the keys' slots are positions in order_.
    groups_.clear();
    order_.clear();
    return out;
}

SceneObject& StaticBatch::AddTo(SceneObject& parent, const StaticBatchOptions& options) {
    SceneObject& group = parent.CreateChild(name_);
    for (StaticBatchPiece& piece : Take()) {
        SceneObject& obj = group.CreateChild(piece.mesh->name);
        auto& filter = obj.AddComponent<MeshFilter>();
        // Braces evaluate left to right, so the name is read before the mesh pointer is moved
        // away.
        filter.mesh = MeshSlot{piece.mesh->name, MeshKind::Custom, std::move(piece.mesh)};
        if (piece.far && options.farFrom > 0.0f) {
            filter.farMesh = MeshSlot{piece.far->name, MeshKind::Custom, std::move(piece.far)};
            filter.farFrom = options.farFrom;
        }
        auto& renderer = obj.AddComponent<Renderer>();
        renderer.setSharedMaterials({piece.material});
        renderer.castShadows = options.castShadows;
        renderer.drawDistance = options.drawDistance;
    }
    return group;
}

}  // namespace engine
