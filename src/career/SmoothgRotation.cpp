/*
 * Turns the distance dragged since the press into a target yaw and covers part of the way there
 * each frame; after release the same easing leads back to the rest angle.
 */
#include "career/SmoothgRotation.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/SceneObject.h"

namespace {
// Spherical interpolation with the factor held to 0..1, so a long frame never overshoots.
engine::Quat Toward(const engine::Quat& from, const engine::Quat& to, float t) {
    return glm::slerp(from, to, std::clamp(t, 0.0f, 1.0f));
}
}  // namespace

void SmoothgRotation::Update() {
    engine::Transform& t = transform();
    const float dt = engine::Time::deltaTime();
    if (engine::Input::GetMouseButtonDown(0)) startpoint = engine::Input::mousePosition().x;
    if (engine::Input::GetMouseButton(0)) {
        pressed = true;
        currentPoint = engine::Input::mousePosition().x;
        totaldistance = startpoint - currentPoint;
        // Dragging 50 pixels toward smaller x gives 90 + 50 / 5 = 100 degrees. A press without
        // movement leaves the model as it is.
        if (totaldistance != 0.0f)
            t.setRotation(Toward(t.rotation(),
                                 engine::math::Euler(0.0f, 90.0f + totaldistance / 5.0f, 0.0f),
                                 dt * 6.0f));
    } else {
        pressed = false;
    }
    const float yaw = t.localEulerAngles().y;
    // Easing ends once yaw enters this band, so a model returning from 80 degrees stops short of
    // 99.
    if (yaw >= 90.0f && yaw <= 102.0f) return;
    if (!pressed)
        t.setRotation(Toward(t.rotation(), engine::math::Euler(0.0f, 99.0f, 0.0f), dt * 5.0f));
}

// The quaternion takes w first, so this is the identity rotation.
void SmoothgRotation::OnDisable() { transform().setRotation(engine::Quat(1, 0, 0, 0)); }
