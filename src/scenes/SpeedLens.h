#pragma once
// The chase camera's sense of speed: its field of view widens as the player's bike goes
// faster (up to `extraDegrees` at `fullAtKmh`), easing back as it slows.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace scenes {

class SpeedLens : public engine::Component {
public:
    void LateUpdate() override;

    float baseFieldOfView = 62.0f;
    float extraDegrees = 10.0f;
    float fromKmh = 50.0f;
    float fullAtKmh = 140.0f;

private:
    engine::Vec3 last_{0.0f};
    bool hasLast_ = false;
    float kmh_ = 0.0f;
};

}  // namespace scenes
