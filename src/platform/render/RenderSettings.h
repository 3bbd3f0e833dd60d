#pragma once
// How much the 3D view spends on looks. Three levels trade shadows, anti-aliasing and texture
// filtering for speed; the software renderer (llvmpipe) is the machine the levels are tuned on.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RenderQuality { Low, Medium, High };

struct RenderSettings {
    RenderQuality quality = RenderQuality::High;
    int msaaSamples = 0;           // 0: no multisampling
    int shadowMapSize = 2048;      // texels a side; 0: no cast shadows
    float shadowDistance = 70.0f;  // metres of the view that get cast shadows
    int shadowTaps = 4;            // filtered lookups per pixel (each a 2x2 comparison)
    float anisotropy = 8.0f;       // 1: plain trilinear
    bool clouds = true;
    bool exactColour = true;  // the exact sRGB output curve (else a close, cheaper one)
    bool trilinear = true;    // blend two mip levels (else the nearer one, filtered)
    // Most pixels the 3D view is drawn with; a larger window gets the view drawn smaller and
    // scaled up (the UI stays sharp). 0: always the window's own size.
    int maxViewPixels = 0;

    // The settings of a level; `msaa` overrides the level's own sample count when given.
    static RenderSettings For(RenderQuality quality, std::optional<int> msaa = std::nullopt);
};

// "low", "medium", "high" (any case); empty for anything else.
std::optional<RenderQuality> ParseRenderQuality(std::string_view text);
const char* RenderQualityName(RenderQuality quality);

}  // namespace engine
