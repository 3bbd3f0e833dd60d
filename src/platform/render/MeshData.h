#pragma once
// Geometry as data: vertices with a normal, a colour and texture coordinates, triangles as an
// index list, and sub-meshes that map index ranges to a renderer's material slots. Meshes are
// built once (by MeshBuilder or by hand) and then shared read-only; the renderer uploads each
// one the first time it sees it.
//
// Winding: a triangle (a, b, c) faces the way cross(b - a, c - a) points, in world axes
// (y up, +z forward, +x right). Only that side is drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace engine {

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec4 color{1.0f};  // multiplies the material colour
    Vec2 uv{0.0f};
};

struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct MeshData {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    // Sub-mesh k is drawn with material slot k (the last slot serves any beyond). Empty: the
    // whole index list is one sub-mesh.
    std::vector<SubMesh> subMeshes;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    // Bumped by whoever rebuilds the mesh in place (particles, skid marks): the renderer then
    // uploads it again. Meshes built once keep 0.
    uint32_t revision = 0;

    size_t triangleCount() const { return indices.size() / 3; }
    // Index count a multiple of three, every index and sub-mesh range inside its list.
    bool valid() const;
    // Recomputes boundsMin/boundsMax from the vertices.
    void RecalculateBounds();
    // The sub-meshes to draw: subMeshes, or one covering every index.
    std::vector<SubMesh> DrawRanges() const;
};

using MeshDataRef = std::shared_ptr<const MeshData>;

}  // namespace engine
