#pragma once
// Builds meshes from simple shapes placed by a matrix: boxes, cylinders, cones, spheres, flat
// quads and strips. Everything the game draws is generated this way (no model files ship).
// Shapes keep the winding rule of MeshData: the outside of a shape is the drawn side.
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

namespace engine {

class MeshBuilder {
public:
    explicit MeshBuilder(std::string name = "Mesh");

    // Starts the next sub-mesh (material slot). Triangles added before the first call go into
    // sub-mesh 0.
    void BeginSubMesh();
    int subMeshCount() const { return int(starts_.size()); }

    uint32_t AddVertex(Vec3 position, Vec3 normal, Vec4 color, Vec2 uv = Vec2(0.0f));
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // A flat quad a-b-c-d (in order round its edge); its drawn side is cross(b - a, c - a).
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color, Vec2 uvMin = Vec2(0),
                 Vec2 uvMax = Vec2(1));

    // Shapes centred on the origin of `placement`.
    void AddBox(const Mat4& placement, Vec3 size, Vec4 color);
    // Axis along y, height `height`, centred; `segments` round the axis (at least 3).
    void AddCylinder(const Mat4& placement, float radius, float height, int segments, Vec4 color);
    // Base at y = -height/2, tip at +height/2.
    void AddCone(const Mat4& placement, float radius, float height, int segments, Vec4 color);
    void AddSphere(const Mat4& placement, float radius, int rings, int segments, Vec4 color);
    // A flat disc in the xz plane facing +y.
    void AddDisc(const Mat4& placement, float radius, int segments, Vec4 color);

    size_t vertexCount() const { return mesh_.vertices.size(); }
    // The finished mesh (bounds computed); the builder is empty afterwards.
    std::shared_ptr<MeshData> Build();

private:
    MeshData mesh_;
    std::vector<uint32_t> starts_{0};  // first index of each sub-mesh
    bool opened_ = false;
};

// Cuts a mesh into pieces on a square grid in the ground plane (by each triangle's centre), so
// the renderer can leave out the pieces outside the view. Every piece keeps the sub-mesh layout
// (same slots, some perhaps empty); empty cells give no piece.
std::vector<std::shared_ptr<MeshData>> SplitIntoCells(const MeshData& mesh, float cellSize);

// Placement helpers.
Mat4 Place(Vec3 position, Vec3 eulerDegrees = Vec3(0.0f), Vec3 scale = Vec3(1.0f));

// The shared built-in mesh of a primitive kind (unit sized, centred; Plane is 10 x 10 in xz
// facing up, uv along x and z; Quad is 1 x 1 in xy facing -z, uv along x and y). Null for None
// and Custom.
MeshDataRef PrimitiveMesh(MeshKind kind);

}  // namespace engine
