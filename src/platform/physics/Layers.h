#pragma once
// The layer table. Layers decide which dynamic bodies collide with each other and which
// colliders a scene query sees. An object's layer is SceneObject::layer(); physics reads it at
// each step, so switching a racer's parts to "IgnoreCollision" takes effect on the next step (or
// at once through RigidBody::RefreshLayer()).
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 16;
    static constexpr int kDefault = 0;          // "Default"
    static constexpr int kTrack = 1;            // "Track": road surface and walls
    static constexpr int kIgnoreCollision = 2;  // "IgnoreCollision": passes through other bodies
    // "Scenery": trackside objects (gantries, posts) as trigger volumes no racer reacts to;
    // cameras keep out of them.
    static constexpr int kScenery = 3;
    static constexpr uint32_t kEverything = (1u << kLayerCount) - 1;

    // Layer number of a name, -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Name of a layer, "" when the layer has no name or is out of range.
    static std::string_view LayerToName(int layer);
    // Mask with the bit of every named layer; unknown names add nothing and log a warning.
    template <class... Names>
    static uint32_t GetMask(const Names&... names) {
        return (0u | ... | BitOf(std::string_view(names)));
    }
    static constexpr bool Contains(uint32_t mask, int layer) {
        return layer >= 0 && layer < kLayerCount && ((mask >> layer) & 1u) != 0;
    }
    // The layer physics uses for an object's layer value: out-of-range values count as Default.
    static constexpr int Clamp(int layer) {
        return (layer >= 0 && layer < kLayerCount) ? layer : kDefault;
    }
    // True when dynamic bodies on these two layers collide. Static colliders and trigger
    // volumes meet every layer.
    static constexpr bool BodiesCollide(int a, int b) {
        return Clamp(a) != kIgnoreCollision && Clamp(b) != kIgnoreCollision;
    }

private:
    static uint32_t BitOf(std::string_view name);
};

}  // namespace engine
