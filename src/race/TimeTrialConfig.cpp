/*
 * Runs the time trial from the approach to the line up to the timed start. Start sets the race
 * state and decides whether the computer or the player drives; the first finish-line trigger then
 * launches FlyingStart, which starts the race, hands control to the player and turns on ghost
 * recording. Managers and racer components are looked up where needed, and a missing one skips
 * just its own step, except that Start does nothing without a RaceManager.
 */
#include "race/TimeTrialConfig.h"

#include "kit/CameraManager.h"
#include "kit/VehicleController.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Sequence.h"
#include "platform/ui/UiTypes.h"
#include "race/GhostVehicle.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/RaceVariants.h"
#include "race/SoundManager.h"
#include "race/Statistics.h"

namespace Kestrix {

void TimeTrialConfig::Start() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    race->SwitchRaceState(RaceState::Racing);
    CameraManager::SwitchToPlayer();
    auto* stats = gameObject().GetComponent<Statistics>();
    if (race->settings.timeTrialAutoDrive) {
        if (stats) stats->AIMode();
        if (RaceUI* ui = RaceUI::instance.get())
            ui->ShowRaceInfo("Auto Drive...", 5.0f, engine::ui::colors::White);
    } else if (stats) {
        stats->PlayerMode();
    }
    if (auto* car = gameObject().GetComponent<Car_Controller>()) car->controllable = true;
    if (auto* bike = gameObject().GetComponent<Motorbike_Controller>()) bike->controllable = true;
}

void TimeTrialConfig::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& volume = other.gameObject();
    // FlyingStart sets runningRoutine and nothing here clears it, so touching the line again
    // during the one-second wait cannot start the race twice.
    if (runningRoutine || !(volume.CompareTag("FinishLine") || volume.CompareTag("Finish"))) return;
    StartSequence(FlyingStart());
}

engine::Sequence TimeTrialConfig::FlyingStart() {
    runningRoutine = true;
    if (RaceUI* ui = RaceUI::instance.get()) ui->SetCountDownText("GO!");
    if (SoundManager* s = SoundManager::instance.get())
        s->PlayDefaultSound(s->defaultSounds.startRaceSound);
    if (RaceManager* race = RaceManager::instance.get()) race->StartRace();
    if (auto* ghost = gameObject().GetComponent<GhostVehicle>()) ghost->record = true;
    // Ends the auto drive chosen in Start; a player already driving simply gets the same call
    // again.
    if (auto* stats = gameObject().GetComponent<Statistics>()) stats->PlayerMode();
    if (RaceManager* race = RaceManager::instance.get())
        RaceVariants::RaceSavedGhost(*race, gameObject());
    co_await engine::WaitSeconds(1.0f);
    if (RaceUI* ui = RaceUI::instance.get()) ui->SetCountDownText("");
    // Must come last: the component has to outlive the wait to clear its own "GO!" text.
    engine::Object::Destroy(this);
}

}  // namespace Kestrix
