/*
 * Each frame LateUpdate finds the player and turns the active scripted cameras towards a point 0.8
 * above the bike's position. The grid camera is only rotated; the cinematic one is also placed, at
 * a spot held in trackside_ until the bike gets out of reach. Without a camera manager on the same
 * object, or without a tagged player, nothing moves.
 */
#include "scenes/RaceCameraRig.h"

#include "kit/CameraManager.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec3;

SceneObject* RaceCameraRig::Player() {
    if (SceneObject* p = player_.get(); p && p->CompareTag("Player")) return p;
    SceneObject* found = nullptr;
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) found = e->FindWithTag("Player");
    player_ = engine::Ref<SceneObject>(found);
    return found;
}

void RaceCameraRig::UpdateCinematic(SceneObject& camera, SceneObject& player) {
    const engine::Transform& p = player.transform();
    const Vec3 at = p.position();
    // A new spot is sqrt(30^2 + 9^2 + 2.5^2), about 31.4, from the bike, and on a straight it is
    // kept until the bike is about 44 past it. cinematicReach must stay above that first distance,
    // or the spot would move every frame.
    if (!hasTrackside_ || glm::distance(trackside_, at) > cinematicReach) {
        Vec3 forward = p.forward();
        forward.y = 0.0f;
        forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : engine::math::Forward;
        const Vec3 right(forward.z, 0.0f, -forward.x);
        trackside_ = at + forward * cinematicAhead + right * cinematicSide +
                     Vec3(0.0f, cinematicHeight, 0.0f);
        hasTrackside_ = true;
    }
    // Never inside a wall or the gantry: pulled in towards the bike when something stands
    // between.
    const Vec3 focus = at + Vec3(0.0f, 0.8f, 0.0f);
    // The pulled-in point is not stored, so the reach is still measured from the chosen spot.
    camera.transform().setPosition(engine::ClearViewPoint(focus, trackside_));
    camera.transform().LookAt(focus);
}

void RaceCameraRig::LateUpdate() {
    auto* manager = gameObject().GetComponent<Kestrix::CameraManager>();
    SceneObject* player = Player();
    if (!manager || !player) return;
    if (SceneObject* cam = manager->startingGridCamera.get(); cam && cam->activeInHierarchy())
        cam->transform().LookAt(player->transform().position() + Vec3(0.0f, 0.8f, 0.0f));
    if (SceneObject* cam = manager->cinematicCamera.get(); cam && cam->activeInHierarchy()) {
        UpdateCinematic(*cam, *player);
    } else {
        hasTrackside_ = false;  // a fresh spot next time the cinematic camera is switched on
    }
}

}  // namespace scenes
