#pragma once
// The sun: one directional light shining along its object's forward axis, with a sky/ground
// ambient pair that fills in what the sun does not reach. A scene without one gets a default
// sun from the renderer.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

class Light : public Component {
public:
    Vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    Vec3 ambientSky{0.42f, 0.47f, 0.55f};     // light from above
    Vec3 ambientGround{0.22f, 0.21f, 0.18f};  // light bounced from below
};

}  // namespace engine
