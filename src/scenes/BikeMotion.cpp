#include "scenes/BikeMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec3;

namespace {
constexpr float kHardBraking = 3.0f;  // m/s^2 of slowing that lights the tail up
constexpr float kMaxSteer = 28.0f;    // degrees
constexpr float kMeasureSeconds = 0.1f;
}  // namespace

void BikeMotion::FindParts() {
    SceneObject* body = gameObject().Find("Body");
    if (!body) return;
    if (SceneObject* w = body->Find("FrontWheel")) front_ = engine::Ref<SceneObject>(w);
    if (SceneObject* w = body->Find("RearWheel")) rear_ = engine::Ref<SceneObject>(w);
    if (SceneObject* t = body->Find("TailLight"))
        if (auto* r = t->GetComponent<engine::Renderer>()) {
            r->material();  // its own copy: only this bike's light changes
            tail_ = engine::Ref<engine::Renderer>(r);
        }
}

void BikeMotion::LateUpdate() {
    const float dt = engine::Engine::Current().time().deltaTime;
    const engine::Transform& t = transform();
    const Vec3 at = t.position();
    const float yaw = t.eulerAngles().y;
    if (!started_) {
        FindParts();
        last_ = at;
        lastYaw_ = yaw;
        started_ = true;
        return;
    }
    if (dt <= 0.0f) return;
    const float moved = glm::dot(at - last_, t.forward());
    float turn = yaw - lastYaw_;
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    last_ = at;
    lastYaw_ = yaw;

    // The racer moves on physics steps (50 a second), which do not fall one to a drawn frame:
    // some frames see a step's movement, some none. Speed and turn rate are read over the last
    // tenth of a second or so (decaying sums of movement and time), so that beat does not show.
    const float keep = std::exp(-dt / kMeasureSeconds);
    movedSum_ = movedSum_ * keep + moved;
    turnSum_ = turnSum_ * keep + turn;
    timeSum_ = timeSum_ * keep + dt;
    const float speed = movedSum_ / timeSum_;
    spin_ = std::fmod(spin_ + glm::degrees(moved / wheelRadius), 360.0f);
    // The steering angle that gives this turn rate at this speed (a bicycle model).
    const float rate = glm::radians(turnSum_ / timeSum_);
    const float target =
        std::abs(speed) > 1.0f ? glm::degrees(std::atan(wheelBase * rate / std::abs(speed))) : 0.0f;
    steer_ += (std::clamp(target, -kMaxSteer, kMaxSteer) - steer_) * std::min(1.0f, dt * 10.0f);
    const float slowing = (speed_ - speed) / dt;
    acceleration_ += (-slowing - acceleration_) * std::min(1.0f, dt * 5.0f);
    speed_ = speed;
    glow_ = -acceleration_ > kHardBraking ? 1.0f : std::max(0.0f, glow_ - dt * 3.0f);

    if (SceneObject* w = rear_.get()) w->transform().setLocalEulerAngles(Vec3(spin_, 0, 0));
    if (SceneObject* w = front_.get()) w->transform().setLocalEulerAngles(Vec3(spin_, steer_, 0));
    if (engine::Renderer* r = tail_.get())
        if (auto m = r->sharedMaterial()) m->color = glm::mix(kTailDim, kTailBright, glow_);
}

}  // namespace scenes
