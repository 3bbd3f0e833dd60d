#pragma once
// GPU copies of the meshes and textures the scene hands the renderer. Meshes and textures are
// immutable once shared, so each is uploaded the first time it is drawn and kept while the
// game still holds it; Collect() frees the copies of those the game has let go.
#include <memory>
#include <unordered_map>

#include "platform/render/MeshData.h"
#include "platform/render/Texture.h"

namespace engine {

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::vector<SubMesh> ranges;
    Vec3 center{0.0f};
    float radius = 0.0f;  // bounding sphere round `center`, mesh space
};

class GpuCache {
public:
    GpuCache() = default;
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // Null for an invalid mesh (logged once per mesh).
    const GpuMesh* Mesh(const MeshDataRef& mesh);
    // GL name of the texture; a texture without pixels, or none, is plain white.
    unsigned Texture(const TextureRef& texture);
    unsigned WhiteTexture();
    // Anisotropic filtering for textures uploaded from now on and those already held (1: off;
    // clamped to what the driver allows, ignored where it has none).
    void SetAnisotropy(float level);
    // Blends two mip levels (trilinear) or takes the nearer one (cheaper on the CPU).
    void SetTrilinear(bool on);
    // Bytes held on the GPU for textures (with their mip chains) and meshes.
    size_t textureBytes() const { return textureBytes_; }
    size_t meshBytes() const { return meshBytes_; }

    // Frees what the game no longer holds.
    void Collect();
    // Deletes everything (context current).
    void Clear();
    size_t meshCount() const { return meshes_.size(); }
    size_t textureCount() const { return textures_.size(); }

private:
    struct MeshEntry {
        std::weak_ptr<const MeshData> source;
        GpuMesh gpu;
        size_t bytes = 0;
        uint32_t revision = 0;
        bool bad = false;
    };
    struct TextureEntry {
        std::weak_ptr<const engine::Texture> source;
        unsigned name = 0;
        size_t bytes = 0;
    };
    static void Free(GpuMesh& m);
    static void Upload(const MeshData& mesh, GpuMesh& g);

    std::unordered_map<const MeshData*, MeshEntry> meshes_;
    std::unordered_map<const engine::Texture*, TextureEntry> textures_;
    unsigned white_ = 0;
    float anisotropy_ = 1.0f;
    bool trilinear_ = true;
    int MinFilter() const;
    size_t textureBytes_ = 0, meshBytes_ = 0;
};

}  // namespace engine
