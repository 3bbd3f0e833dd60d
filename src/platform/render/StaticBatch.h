#pragma once
// Many static objects drawn as few meshes: every object added is copied, placed, into one mesh
// per material and ground cell, so a thousand trees cost a handful of draw calls and the view
// still leaves out the cells behind the camera. Scenery code builds one template mesh per
// kind of object and one material per look, adds every placement, then puts the result into
// the scene once.
//
// An object belongs to the cell its placement's origin stands in, whole (it is never cut at a
// cell's edge). A kind may bring a plainer template for far away: each cell then gets a far
// mesh of its own, which the renderer draws instead of the full one once the whole cell is
// `farFrom` metres or more from the camera.
//
// Materials are grouped by identity (the same MaterialRef), so objects that should merge must
// share their material objects.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

namespace engine {

class SceneObject;

struct StaticBatchOptions {
    bool castShadows = true;
    float drawDistance = 0.0f;  // metres from the camera; 0: as far as the camera sees
    float farFrom = 0.0f;       // metres from the camera where the far meshes take over; 0: never
};

// One merged mesh: a material in a cell, with its far stand-in (null when no object in it
// brought a plainer template).
struct StaticBatchPiece {
    MaterialRef material;
    std::shared_ptr<MeshData> mesh;
    std::shared_ptr<MeshData> far;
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
    // The same, with `far` standing in for `mesh` far away (its sub-mesh k takes materials[k]
    // as well). Objects added without one are in their cells' far meshes as they are.
    void Add(const MeshData& mesh, const MeshData& far, const Mat4& placement,
             const std::vector<MaterialRef>& materials, Vec4 tint = Vec4(1.0f));

    size_t triangleCount() const;  // of the full meshes
    size_t materialCount() const { return order_.size(); }

    // Puts the merged meshes under a new child of `parent` named after the batch: one object
    // per material and cell. The batch is empty afterwards. Returns the group.
    SceneObject& AddTo(SceneObject& parent, const StaticBatchOptions& options = {});

    // The merged meshes, one per material and cell, in a repeatable order (for tests and for
    // callers that place them themselves). The batch is empty afterwards.
    std::vector<StaticBatchPiece> Take();

private:
    struct Group {
        StaticBatchPiece piece;
        bool hasFar = false;  // an object brought a far template: keep the far mesh
    };
    // Which of a cell's meshes an append goes to: the full one, or the far one with the
    // object's plainer template or (it has none) its full one.
    enum class Part { Full, Plainer, FarAsFull };
    void Append(const MeshData& mesh, const Mat4& placement,
                const std::vector<MaterialRef>& materials, Vec4 tint, int cellX, int cellZ,
                Part part);

    std::string name_;
    float cellSize_;
    // By (material's first use, cell x, cell z), so the result repeats.
    std::map<std::tuple<size_t, int, int>, Group> groups_;
    std::vector<const Material*> order_;
};

}  // namespace engine
