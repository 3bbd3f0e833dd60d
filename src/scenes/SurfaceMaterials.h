#pragma once
// The surfaces of the game's world as named records: which procedural texture, tint and
// tiling a surface has. Track files name the surfaces of their road, kerbs, verges, barriers
// and ground ("surfaces": {"road": "Asphalt", ...}); vehicles name theirs the same way. Every
// texture is generated here from a fixed seed (no image files ship), with a mip chain made on
// upload, so the same name always gives the same pixels.
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace scenes {

struct SurfaceRecord {
    std::string name;     // "Asphalt", "Kerb", "Grass", "Dirt", "Concrete", "Barrier", ...
    std::string texture;  // procedural texture by name (see SurfaceTexture)
    engine::Vec4 tint{1.0f};
    engine::Vec2 tiling{1.0f};
    bool castShadows = true;  // flat surfaces only receive
};

// Every surface the game knows, in a fixed order.
const std::vector<SurfaceRecord>& SurfaceRecords();
// The record by name; null for an unknown name.
const SurfaceRecord* FindSurface(std::string_view name);
// A new material for the surface (its own instance; an unknown name gives a plain white one
// named after it).
engine::MaterialRef MakeSurfaceMaterial(std::string_view name);

// The procedural textures by name: "Asphalt", "Kerb", "Grass", "Dirt", "Concrete", "Barrier",
// "TyreWall", "Paint". Built once and shared; null for an unknown name.
engine::TextureRef SurfaceTexture(std::string_view name);
// Pixels are made unless switched off for the process: a run that draws nothing (the headless
// game) gets each surface texture as a size-only texture of the same name and size.
void SetSurfacePixelsWanted(bool wanted);
// Cloud cover for the sky dome: tiles, red holds the cover (data, not sRGB).
engine::TextureRef CloudTexture();
// A soft round blob in the alpha channel, for smoke and dust particles.
engine::TextureRef PuffTexture();

}  // namespace scenes
