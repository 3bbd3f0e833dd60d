#include "scenes/SurfaceMaterials.h"

#include <algorithm>

namespace scenes {

const std::vector<SurfaceRecord>& SurfaceRecords() {
    static const std::vector<SurfaceRecord> kRecords{
        // Road: the texture spans the road across and 8 m along (the mesh's uv).
        {"Asphalt", "Asphalt", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, false},
        {"Paint", "Paint", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, false},
        {"Kerb", "Kerb", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, false},
        {"Grass", "Grass", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, false},
        {"Dirt", "Dirt", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, false},
        {"Concrete", "Concrete", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, true},
        {"Barrier", "Barrier", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, false},
        {"TyreWall", "TyreWall", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 4.0f}, false},
    };
    return kRecords;
}

const SurfaceRecord* FindSurface(std::string_view name) {
    const auto& all = SurfaceRecords();
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const SurfaceRecord& r) { return r.name == name; });
    return it == all.end() ? nullptr : &*it;
}

engine::MaterialRef MakeSurfaceMaterial(std::string_view name) {
    auto m = std::make_shared<engine::Material>(std::string(name));
    if (const SurfaceRecord* r = FindSurface(name)) {
        m->mainTexture = SurfaceTexture(r->texture);
        m->color = r->tint;
        m->mainTextureScale = r->tiling;
    }
    return m;
}

}  // namespace scenes
