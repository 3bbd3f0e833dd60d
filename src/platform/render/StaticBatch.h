#pragma once
// Many static objects drawn as few meshes: every object added is copied, placed, into one mesh
// per material and ground cell, so a thousand trees cost a handful of draw calls and the view
// still leaves out the cells behind the camera. Scenery code builds one template mesh per
// kind of object and one material per look, adds every placement, then puts the result into
// the scene once.
//
// Materials are grouped by identity (the same MaterialRef), so objects that should merge must
// share their material objects.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

namespace engine {

class SceneObject;

struct StaticBatchOptions {
    bool castShadows = true;
    float drawDistance = 0.0f;  // metres from the camera; 0: as far as the camera sees
};

class StaticBatch {
public:
    explicit StaticBatch(std::string name, float cellSize = 80.0f);

    // Copies every triangle of `mesh` placed by `placement`; sub-mesh k takes materials[k]
    // (the last one serves any beyond; a null or missing material is the default look).
    // `tint` multiplies the vertex colours.
    void Add(const MeshData& mesh, const Mat4& placement, const std::vector<MaterialRef>& materials,
             Vec4 tint = Vec4(1.0f));
    void Add(const MeshData& mesh, const Mat4& placement, const MaterialRef& material,
             Vec4 tint = Vec4(1.0f));

    size_t triangleCount() const;
    size_t materialCount() const { return groups_.size(); }

    // Puts the merged meshes under a new child of `parent` named after the batch: one object
    // per material and cell. The batch is empty afterwards. Returns the group.
    SceneObject& AddTo(SceneObject& parent, const StaticBatchOptions& options = {});

    // The merged meshes, one per material and cell, in a repeatable order (for tests and for
    // callers that place them themselves). The batch is empty afterwards.
    std::vector<std::pair<MaterialRef, std::shared_ptr<MeshData>>> Take();

private:
    std::string name_;
    float cellSize_;
    std::map<const Material*, std::pair<MaterialRef, std::shared_ptr<MeshData>>> groups_;
    std::vector<const Material*> order_;  // first use, so the result repeats
};

}  // namespace engine
