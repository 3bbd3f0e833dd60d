#pragma once
// Spins its object about the vertical axis at 100 degrees a second of game time.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

class Rotate : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 100.0f;
    engine::Vec3 angle{0.0f};

    void Start() override;
    void Update() override;
};
