/*
 * Reaches the camera through the level controller, which must therefore be registered before this
 * Start runs.
 */
#include "career/TPSDistanceSet.h"

#include "career/RaceStartupScript.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/Log.h"

void TPSDistanceSet::Start() {
    RaceStartupScript* level = RaceStartupScript::_raceStartUpScript.get();
    if (!level) {
        engine::Log::Warning(
            "CAREER: no level controller in the scene; the chase camera keeps its place");
        return;
    }
    if (engine::ChaseCamera* cam = level->_vpcCam.get()) {
        cam->distance = CamDistance;
        cam->height = CamHight;
    }
    // Matches the distance just given to the camera, so easing has no gap to close at first.
    level->TPSDistance = CamDistance;
}
