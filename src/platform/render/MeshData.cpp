/*
 * Checks a mesh's index and sub-mesh ranges, computes its bounding box and supplies its draw
 * ranges; bounds stay stale after vertex edits until recalculated.
 */
#include "platform/render/MeshData.h"

#include <algorithm>

namespace engine {

bool MeshData::valid() const {
    if (indices.size() % 3 != 0) return false;
    const size_t n = vertices.size();
    if (std::any_of(indices.begin(), indices.end(), [n](uint32_t i) { return i >= n; }))
        return false;
    return std::all_of(subMeshes.begin(), subMeshes.end(), [this](const SubMesh& s) {
        // Where size_t is 64 bits, widening first stops the sum wrapping: 4294967295 + 3 would
        // otherwise give 2 and pass.
        return s.indexCount % 3 == 0 && size_t(s.firstIndex) + s.indexCount <= indices.size();
    });
}

void MeshData::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0.0f);
        return;
    }
    // Starting from zero instead would stretch the box to the origin.
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

std::vector<SubMesh> MeshData::DrawRanges() const {
    if (!subMeshes.empty()) return subMeshes;
    return {SubMesh{0, uint32_t(indices.size())}};
}

}  // namespace engine
