/*
 * Turns a quality level into a full set of renderer settings, and converts levels to and from
 * lower-case names. Each level starts from the struct's defaults and overwrites some fields, so
 * changing a default can alter several levels.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cctype>

namespace engine {

RenderSettings RenderSettings::For(RenderQuality quality, std::optional<int> msaa) {
    RenderSettings s;
    s.quality = quality;
    switch (quality) {
        case RenderQuality::Low:
            s.msaaSamples = 0;
            s.shadowMapSize = 0;
            s.shadowTaps = 0;
            s.anisotropy = 1.0f;
            s.clouds = false;
            s.exactColour = false;
            s.trilinear = false;
            // Larger windows get the view drawn at 1280x720 and scaled up: copying costs about
            // a tenth of a frame, so smaller views are drawn as they are.
            s.maxViewPixels = 1280 * 720;
            break;
        case RenderQuality::Medium:
            s.msaaSamples = 0;
            s.shadowMapSize = 1024;
            s.shadowDistance = 55.0f;
            s.shadowTaps = 1;
            s.anisotropy = 1.0f;  // the software renderer pays dearly for it
            s.exactColour = false;
            s.trilinear = false;
            break;
        // Clouds, exact colour, trilinear filtering and the unlimited view size come from the
        // defaults.
        case RenderQuality::High:
            s.msaaSamples = 4;
            s.shadowMapSize = 2048;
            s.shadowDistance = 70.0f;
            s.shadowTaps = 4;
            s.anisotropy = 4.0f;
            break;
    }
    // Applied after the switch so the caller's count beats the level's: 32 becomes 16, -1 becomes
    // 0, and 1 ends as 0 below.
    if (msaa) s.msaaSamples = std::clamp(*msaa, 0, 16);
    if (s.msaaSamples == 1) s.msaaSamples = 0;
    return s;
}

std::optional<RenderQuality> ParseRenderQuality(std::string_view text) {
    std::string lower;
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold for non-ASCII bytes.
    for (char c : text) lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    if (lower == "low") return RenderQuality::Low;
    if (lower == "medium") return RenderQuality::Medium;
    if (lower == "high") return RenderQuality::High;
    return std::nullopt;
}

const char* RenderQualityName(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low: return "low";
        case RenderQuality::Medium: return "medium";
        case RenderQuality::High: return "high";
    }
    // Reached only by a value outside the enumerators, so the result is never null.
    return "high";
}

}  // namespace engine
