/*
 * Uploads meshes and textures to GL on first request and hands back the stored copy afterwards.
 * Entries are keyed by the source's address and hold a weak pointer to it, so the cache never
 * keeps a source alive and can tell when an address has been reused by another object. Mesh and
 * Texture add entries, Collect drops those whose source has died, and Clear drops the rest. The
 * byte totals are adjusted along with the entries. Apart from the plain getters and the
 * destructor, the methods need the GL context to be current.
 */
#include "platform/render/GpuCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "platform/runtime/Log.h"

namespace engine {

GpuCache::~GpuCache() {
    // The context may already be gone at exit; GL names die with it.
}

void GpuCache::Free(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    // Resetting the names to 0 makes a second Free of the same mesh do nothing.
    m = GpuMesh{};
}

const GpuMesh* GpuCache::Mesh(const MeshDataRef& mesh) {
    if (!mesh) return nullptr;
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        // Same address, same mesh only while the one we uploaded is still alive.
        MeshEntry& e = it->second;
        // lock() gives null for a dead source, and `mesh` is not null here, so a new mesh at a
        // recycled address fails this test and is uploaded afresh below.
        if (e.source.lock() == mesh) {
            if (!e.bad && e.revision != mesh->revision && mesh->valid()) {
                // The revision is noted only after an upload. If the rebuilt mesh is invalid, the
                // previous contents stay in use and the next call tests it again.
                Upload(*mesh, e.gpu);  // rebuilt in place: same buffers, new contents
                meshBytes_ -= e.bytes;
                e.bytes = mesh->vertices.size() * sizeof(MeshVertex) + mesh->indices.size() * 4;
                meshBytes_ += e.bytes;
                e.revision = mesh->revision;
            }
            return e.bad ? nullptr : &e.gpu;
        }
        Free(it->second.gpu);
        meshBytes_ -= it->second.bytes;
        meshes_.erase(it);
    }
    MeshEntry entry;
    entry.source = mesh;
    // An empty mesh is drawn as nothing, unless it is one rebuilt in place (it fills later).
    if (!mesh->valid() || (mesh->indices.empty() && mesh->revision == 0)) {
        if (!mesh->valid())
            Log::Warning("RENDER: mesh " + mesh->name + " has indices out of range; not drawn");
        // Remembering the refusal keeps the warning from being logged at every draw while this
        // mesh lives.
        entry.bad = true;
        meshes_.emplace(mesh.get(), std::move(entry));
        return nullptr;
    }
    GpuMesh& g = entry.gpu;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    Upload(*mesh, g);
    // Upload leaves no vertex array bound, so it is bound again here. Each attribute pointer below
    // captures the buffer bound to GL_ARRAY_BUFFER at that moment, and the vertex array records it
    // together with the index buffer.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const auto stride = GLsizei(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    // The attribute numbers 0 to 3 stand for position, normal, colour and uv; vertex shaders
    // drawing these meshes have to use the same ones.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    entry.revision = mesh->revision;
    entry.bytes = mesh->vertices.size() * sizeof(MeshVertex) + mesh->indices.size() * 4;
    meshBytes_ += entry.bytes;
    auto [pos, inserted] = meshes_.emplace(mesh.get(), std::move(entry));
    (void)inserted;
    // The map's elements stay where they are when it grows, so this pointer holds until the entry
    // itself is erased by Collect, Clear or the reuse of its address.
    return &pos->second.gpu;
}

void GpuCache::Upload(const MeshData& mesh, GpuMesh& g) {
    // A revision other than 0 marks a mesh that is rebuilt in place, so the driver is told to
    // expect further uploads.
    const GLenum usage = mesh.revision ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // The index buffer binding is part of the vertex array's state. Without this line, binding
    // g.ibo would change whichever vertex array happened to be bound.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), usage);
    glBindVertexArray(0);
    g.ranges = mesh.DrawRanges();
    g.center = 0.5f * (mesh.boundsMin + mesh.boundsMax);
    // Half the box's diagonal, so the sphere reaches the corners: a box from -1 to 1 on each axis
    // has a diagonal of about 3.46 and gets radius 1.73.
    g.radius = 0.5f * glm::length(mesh.boundsMax - mesh.boundsMin);
}

unsigned GpuCache::WhiteTexture() {
    // Made on first use and kept until Clear. It is not counted in textureBytes_ or
    // textureCount().
    if (white_) return white_;
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return white_;
}

unsigned GpuCache::Texture(const TextureRef& texture) {
    if (!texture || !texture->hasPixels() || !texture->valid() || texture->width == 0 ||
        texture->height == 0)
        return WhiteTexture();
    auto it = textures_.find(texture.get());
    if (it != textures_.end()) {
        // A hit binds nothing, whereas an upload leaves its texture bound to the active unit, so
        // the caller has to bind the returned name itself.
        if (it->second.source.lock() == texture) return it->second.name;
        glDeleteTextures(1, &it->second.name);
        textureBytes_ -= it->second.bytes;
        textures_.erase(it);
    }
    TextureEntry entry;
    entry.source = texture;
    glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored bottom-up, which is what GL expects for v = 0 at the bottom. Colours stay
    // as stored (sRGB-encoded ones too): the mesh shader decodes them after filtering, which
    // the software renderer does far faster than an sRGB format decoding every texel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter());
    if (anisotropy_ > 1.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
    // The full chain is a third more than the top level.
    entry.bytes = size_t(texture->width) * size_t(texture->height) * 4 * 4 / 3;
    // For 256 x 256 texels the top level takes 262144 bytes and the estimate with mip levels is
    // 349525.
    textureBytes_ += entry.bytes;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const unsigned name = entry.name;
    textures_.emplace(texture.get(), std::move(entry));
    return name;
}

void GpuCache::Collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            Free(it->second.gpu);
            meshBytes_ -= it->second.bytes;
            // erase returns the following element; advancing the erased iterator would be
            // undefined.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            textureBytes_ -= it->second.bytes;
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuCache::Clear() {
    for (auto& [key, e] : meshes_) Free(e.gpu);
    meshes_.clear();
    for (auto& [key, e] : textures_) glDeleteTextures(1, &e.name);
    textures_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
    textureBytes_ = meshBytes_ = 0;
}

int GpuCache::MinFilter() const {
    return trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

void GpuCache::SetTrilinear(bool on) {
    if (on == trilinear_) return;
    trilinear_ = on;
    for (auto& [key, e] : textures_) {
        // Filter settings are stored in each texture, so those already uploaded are changed one by
        // one. This leaves the last of them bound to the active unit.
        glBindTexture(GL_TEXTURE_2D, e.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter());
    }
}

void GpuCache::SetAnisotropy(float level) {
    // Stays 1 where the driver has neither extension, so the clamp below turns any requested level
    // into 1. With a driver limit of 8, a request for 16 becomes 8.
    float most = 1.0f;
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    level = std::clamp(level, 1.0f, std::max(most, 1.0f));
    if (level == anisotropy_) return;
    anisotropy_ = level;
    for (auto& [key, e] : textures_) {
        glBindTexture(GL_TEXTURE_2D, e.name);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
    }
}

}  // namespace engine
