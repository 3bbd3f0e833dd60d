#pragma once
// Moves its object at a constant velocity (world units a second of game time).
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

class Movement : public engine::Component {
public:
    engine::Vec3 movementVector{0.0f};
    void Update() override;
};
