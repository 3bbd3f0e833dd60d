#pragma once
// Moves the race's two scripted cameras each frame: the starting-grid camera turns on the
// player's bike on the grid, and the cinematic camera is a trackside camera that pans with the
// player and jumps ahead once the bike has gone by. The chase camera follows the bike by itself
// (the bike package's ChaseCamera); which camera is live is the camera manager's business.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

namespace scenes {

class RaceCameraRig : public engine::Component {
public:
    // The cinematic camera stands this far ahead of the bike and to its side, and moves on
    // when the bike is further than `cinematicReach` from it.
    float cinematicAhead = 30.0f;
    float cinematicSide = 9.0f;
    float cinematicHeight = 2.5f;
    float cinematicReach = 45.0f;

    void LateUpdate() override;

private:
    engine::SceneObject* Player();
    void UpdateCinematic(engine::SceneObject& camera, engine::SceneObject& player);

    engine::Ref<engine::SceneObject> player_;
    engine::Vec3 trackside_{0.0f};
    bool hasTrackside_ = false;
};

}  // namespace scenes
