/*
 * Rolls the drawn wheels from the controller's speed and turns the steered ones, late in the
 * frame.
 */
#include "kit/VehicleWheels.h"

#include <algorithm>
#include <cmath>

#include "kit/VehicleController.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"

namespace Kestrix {

void VehicleWheels::LateUpdate() {
    if (!vehicle_)
        vehicle_ = engine::Ref<VehicleController>(gameObject().GetComponent<VehicleController>());
    const VehicleController* v = vehicle_.get();
    if (!v || radius <= 0.0f) return;
    const float metresPerSecond = v->ToMetresPerSecond(v->currentSpeed);
    // Distance over radius is the angle in radians: 3.4 m/s on a 0.34 m wheel is 10 radians, about
    // 573 degrees, a second.
    spinAngle = std::fmod(
        spinAngle + glm::degrees(metresPerSecond * engine::Time::deltaTime() / radius), 360.0f);
    // fmod keeps the sign, so rolling backwards can leave -10, which becomes 350.
    if (spinAngle < 0.0f) spinAngle += 360.0f;
    const float steer = std::clamp(v->steerInput, -1.0f, 1.0f) * maxSteerAngle;
    const engine::Quat spin = engine::math::AngleAxis(spinAngle, engine::Vec3(1, 0, 0));
    const engine::Quat turn = engine::math::AngleAxis(steer, engine::math::Up);
    // The spin is applied first, about the axle, then the turn about the upright axis; swapped,
    // the steered axle would tumble with the spin.
    for (const Wheel& w : wheels)
        if (engine::SceneObject* part = w.part.get())
            part->transform().setLocalRotation(w.steered ? turn * spin : spin);
}

}  // namespace Kestrix
