#pragma once
// The game's logo as a model: "REDLINE" in slanted block letters over a smaller "RIDERS", with
// speed bars running off to the left, built from the game's own shapes. Faces -z (a camera
// looking along +z reads it), the baseline of "RIDERS" at y = 0, centred on x = 0, about
// 3.2 m wide. Sub-meshes: 0 "REDLINE", 1 "RIDERS", 2 the bars.
#include <string_view>

#include "platform/render/MeshData.h"

namespace scenes {

engine::MeshDataRef GameLogoMesh();
// Letters the logo's block font has: R E D L I N S and the space.
bool LogoFontHas(char letter);

}  // namespace scenes
