/*
 * Gives the bike package callbacks for reaching the current level's distance value, camera, gauge
 * and turbo image. Each one looks the level up when called, so the link can be installed before a
 * level exists and yields null while there is none.
 */
#include "career/BikeLevelLink.h"

#include "career/RaceStartupScript.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/ui/Slider.h"

void InstallBikeLevelLink() {
    engine::BikeGameLink link;
    link.tpsDistance = []() -> float* {
        RaceStartupScript* level = RaceStartupScript::_raceStartUpScript.get();
        // This points at the level's own field, so it must not be kept beyond the level's life.
        return level ? &level->TPSDistance : nullptr;
    };
    link.camera = []() -> engine::ChaseCamera* {
        RaceStartupScript* level = RaceStartupScript::_raceStartUpScript.get();
        return level ? level->_vpcCam.get() : nullptr;
    };
    link.nitrousGauge = []() -> engine::ui::Slider* {
        RaceStartupScript* level = RaceStartupScript::_raceStartUpScript.get();
        return level ? level->RaceGameSlider.get() : nullptr;
    };
    link.turboImage = []() -> engine::SceneObject* {
        RaceStartupScript* level = RaceStartupScript::_raceStartUpScript.get();
        return level ? level->TurboImage.get() : nullptr;
    };
    engine::BikePhysicsController::gameLink = link;
}
