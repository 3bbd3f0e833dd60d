#pragma once
// The moving parts of a racer's bike, driven by how the racer actually moves: the wheels
// spin with the ground speed, the front wheel turns into the corner the bike is taking, and
// the tail light glows bright while the bike slows hard. Reads only the racer's transform,
// so it works the same for the player, computer riders and replays.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
class Renderer;
}  // namespace engine

namespace scenes {

inline const engine::Vec4 kTailDim{0.45f, 0.04f, 0.03f, 1.0f};
inline const engine::Vec4 kTailBright{1.0f, 0.12f, 0.08f, 1.0f};

class BikeMotion : public engine::Component {
public:
    void LateUpdate() override;

    float wheelRadius = 0.33f;
    float wheelBase = 1.4f;
    float spinDegrees() const { return spin_; }
    float steerDegrees() const { return steer_; }
    float brakeGlow() const { return glow_; }
    float speed() const { return speed_; }                // m/s along the heading
    float acceleration() const { return acceleration_; }  // m/s^2, smoothed

private:
    void FindParts();

    engine::Ref<engine::SceneObject> front_, rear_;
    engine::Ref<engine::Renderer> tail_;
    engine::Vec3 last_{0.0f};
    float movedSum_ = 0.0f, turnSum_ = 0.0f, timeSum_ = 0.0f;
    float lastYaw_ = 0.0f, speed_ = 0.0f, acceleration_ = 0.0f, spin_ = 0.0f, steer_ = 0.0f,
          glow_ = 0.0f;
    bool started_ = false;
};

}  // namespace scenes
