#include "scenes/SpeedLens.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"

namespace scenes {

void SpeedLens::LateUpdate() {
    auto* camera = gameObject().GetComponent<engine::Camera>();
    const Kestrix::RaceUI* hud = Kestrix::RaceUI::instance.get();
    const Kestrix::Statistics* player = hud ? hud->player.get() : nullptr;
    const float dt = engine::Engine::Current().time().deltaTime;
    if (!camera || !player || dt <= 0.0f) return;
    const engine::Vec3 at = player->transform().position();
    const float kmh = hasLast_ ? glm::distance(at, last_) / dt * 3.6f : 0.0f;
    last_ = at;
    hasLast_ = true;
    // A respawn jumps the bike: no lens pump for that.
    if (kmh < 400.0f) kmh_ += (kmh - kmh_) * std::min(1.0f, dt * 3.0f);
    const float t = std::clamp((kmh_ - fromKmh) / std::max(fullAtKmh - fromKmh, 1.0f), 0.0f, 1.0f);
    camera->fieldOfView = baseFieldOfView + extraDegrees * t * t * (3.0f - 2.0f * t);
}

}  // namespace scenes
