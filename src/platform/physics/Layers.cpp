/*
 * Looks layer names up in one fixed table whose index is the layer number, and builds mask bits
 * from the result.
 */
#include "platform/physics/Layers.h"

#include <array>

#include "platform/runtime/Log.h"

namespace engine {
namespace {

// Order must match the k constants in the header: "Scenery" sits at index 3, kScenery.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kNames = {
    "Default", "Track", "IgnoreCollision", "Scenery", "", "", "", "", "", "", "", "", "", "",
    "",        "",
};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, which an empty name would otherwise match.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kNames[size_t(i)] == name) return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return kNames[size_t(layer)];
}

uint32_t LayerMask::BitOf(std::string_view name) {
    const int layer = NameToLayer(name);
    if (layer < 0) {
        Log::Warning("PHYSICS: no layer is named '" + std::string(name) +
                     "'; it adds nothing to the mask");
        return 0u;
    }
    // "Scenery", layer 3, gives 8.
    return 1u << layer;
}

}  // namespace engine
