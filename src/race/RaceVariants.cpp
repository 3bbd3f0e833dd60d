/*
 * Fits the player's racer with the parts its race type needs, switches the replay recorder on and
 * off, and runs the ghost that repeats a kept lap. The racer's GhostVehicle holds the state the
 * ghost code shares: the file path set when the parts are added, the saved time, the lists of the
 * lap being recorded and the cached lists of the lap to beat. A saved lap is loaded into it when
 * the clock starts, and each lap's end decides which lap is kept. CreateGhostVehicle then copies
 * the racer, so the chosen lap must already be in the recorder's lists.
 */
#include "race/RaceVariants.h"

#include "kit/VehicleController.h"
#include "platform/physics/Layers.h"
#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "race/DriftPointController.h"
#include "race/GhostFile.h"
#include "race/GhostVehicle.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/ReplayManager.h"
#include "race/Statistics.h"
#include "race/TimeTrialConfig.h"

namespace Kestrix {

using engine::SceneObject;

namespace RaceVariants {

void AddPlayerParts(RaceManager& race, SceneObject& player) {
    if (race.settings._raceType == RaceType::TimeTrial) {
        player.AddComponent<TimeTrialConfig>();
        if (race.settings.enableGhostVehicle) {
            auto& ghost = player.AddComponent<GhostVehicle>();
            // The saved lap's path is built from the scene and the vehicle name; the object's own
            // name stands in when there are no statistics or their vehicle name is empty.
            const auto* stats = player.GetComponent<Statistics>();
            const std::string vehicle = stats && !stats->racerDetails.vehicleName.empty()
                                            ? stats->racerDetails.vehicleName
                                            : player.name();
            ghost.savedLapPath = GhostLapPath(engine::SceneManager::ActiveSceneName(), vehicle);
        }
    }
    if (race.settings._raceType == RaceType::Drift) {
        player.AddComponent<DriftPointController>();
        player.AddComponent<DriftDriving>();
    }
}

void StartRecording(RaceManager& race) {
    ReplayManager* replay = ReplayManager::instance.get();
    if (!replay || !race.settings.enableReplay) return;
    replay->GetRacersAndStartRecording(race.Racers());
}

void StopRecording() {
    // Does nothing unless a recording is under way, so a second call, or one in another replay
    // state, changes nothing.
    if (ReplayManager* replay = ReplayManager::instance.get())
        if (replay->replayState == ReplayState::Recording) replay->StopRecording();
}

void RaceSavedGhost(RaceManager& race, SceneObject& player) {
    auto* ghost = player.GetComponent<GhostVehicle>();
    if (!ghost || ghost->savedLapPath.empty() || !race.settings.enableGhostVehicle) return;
    // With no lap to load, the recorder is left untouched and no ghost is made.
    std::optional<GhostLap> saved = LoadGhostLap(ghost->savedLapPath);
    if (!saved) return;
    // The caches are filled by copy first, because the same lists are moved away below. They keep
    // the saved lap at hand for a lap end that fails to beat it.
    ghost->savedLapTime = saved->lapTime;
    ghost->vehicleStateCache = saved->states;
    ghost->motorbikeChassisStateCache = saved->chassis;
    // The copy takes the lap the recorder holds: the saved one, for this lap.
    StateList<VehicleState> recording = std::move(ghost->vehicleState);
    StateList<MotorbikeChassisState> chassis = std::move(ghost->motorbikeChassisState);
    ghost->vehicleState = std::move(saved->states);
    ghost->motorbikeChassisState = std::move(saved->chassis);
    race.CreateGhostVehicle(&player);
    // The racer gets its own lists back once the copy exists, so its current lap goes on from what
    // was already recorded.
    ghost->vehicleState = std::move(recording);
    ghost->motorbikeChassisState = std::move(chassis);
}

}  // namespace RaceVariants

// --- the ghost ------------------------------------------------------------------------------

namespace {

void SetLayerAll(SceneObject& obj, int layer) {
    obj.setLayer(layer);
    for (const auto& c : obj.children()) SetLayerAll(*c, layer);
}

// True for a component the copy must not have. GhostVehicle is not among them: the copy needs it
// to drive the lap.
bool IsRacerBookkeeping(const engine::Component& c) {
    return dynamic_cast<const Statistics*>(&c) || dynamic_cast<const ProgressTracker*>(&c) ||
           dynamic_cast<const TimeTrialConfig*>(&c) ||
           dynamic_cast<const DriftPointController*>(&c);
}

void RecolourAll(SceneObject& part, const RaceSettings& race) {
    if (auto* renderer = part.GetComponent<engine::Renderer>()) {
        // The ghost material fills as many slots as the renderer had, and at least one: a part
        // with three materials gets it three times, so no slot keeps its old look.
        if (race.useGhostMaterial && race.ghostMaterial) {
            std::vector<engine::MaterialRef> all(
                std::max<size_t>(1, renderer->sharedMaterials().size()), race.ghostMaterial);
            renderer->setSharedMaterials(std::move(all));
        } else {
            // Each material keeps its colour; a part of several materials gets the built-in
            // translucent shader per material when the scene names none.
            const std::string shader =
                race.ghostShader.empty() ? "Transparent/Diffuse" : race.ghostShader;
            for (const engine::MaterialRef& m : renderer->materials()) {
                if (!m) continue;
                m->shader = shader;
                m->setOpacity(race.ghostAlpha);
            }
        }
    }
    for (const auto& c : part.children()) RecolourAll(*c, race);
}

}  // namespace

void RaceManager::CreateGhostVehicle(SceneObject* racer) {
    if (!racer) return;
    // One ghost at a time: the previous one goes before its successor is made. A null racer
    // returns earlier and leaves the current ghost in place.
    if (SceneObject* previous = live.activeGhostCar.get()) engine::Object::Destroy(previous);
    // The copy is never a racer: its statistics and progress are left out before it wakes.
    SceneObject* ghost = engine::Object::Instantiate(*racer, engine::Vec3(0.0f),
                                                     engine::Quat(1, 0, 0, 0), IsRacerBookkeeping);
    if (!ghost) return;
    ghost->setName("Ghost");
    ghost->setTag("Untagged");
    live.activeGhostCar = engine::Ref<SceneObject>(ghost);
    // A negative index means the project has no such layer; the copy then stays on the layers it
    // came with.
    const int ignore = engine::LayerMask::NameToLayer("IgnoreCollision");
    if (ignore >= 0) SetLayerAll(*ghost, ignore);
    ChangeMaterial(ghost);
    DisableRacerInput(ghost);
    // This is the copy's recorder, not the racer's; it starts after the copy's layer, materials
    // and input have been dealt with.
    if (auto* recorder = ghost->GetComponent<GhostVehicle>()) recorder->StartGhost();
}

void RaceManager::ChangeMaterial(SceneObject* ghost) {
    if (ghost) RecolourAll(*ghost, settings);
}

// --- the ghost at a lap's end -----------------------------------------------------------------

void Statistics::GhostVehicleLogic(bool firstLap, bool beatLastLap) {
    // Keeps either the lap just driven or the cached one, then sends a new ghost out with it.
    RaceManager* race = RaceManager::instance.get();
    auto* ghost = gameObject().GetComponent<GhostVehicle>();
    if (!race || !ghost || !race->settings.enableGhostVehicle) return;
    const float lap = prevLapCounter;
    // A lap saved from an earlier visit is the best to beat.
    if (ghost->savedLapTime > 0.0f) {
        // With 60 s saved, a first lap of 62 s counts as not beaten and the cached lap drives
        // again; a later 61 s beats the 62 but still not the 60. A lap of 59 s passes both tests.
        // Without a saved time the caller's flags stand as given.
        const bool beatSaved = lap < ghost->savedLapTime;
        if (firstLap) {
            firstLap = false;
            beatLastLap = beatSaved;
        } else if (beatLastLap && !beatSaved) {
            beatLastLap = false;
        }
    }
    if (firstLap || beatLastLap) {
        ghost->CacheValues();
        if (!ghost->savedLapPath.empty() &&
            (ghost->savedLapTime <= 0.0f || lap < ghost->savedLapTime)) {
            GhostLap best;
            best.lapTime = lap;
            best.states = ghost->vehicleState;
            best.chassis = ghost->motorbikeChassisState;
            // The time to beat moves only when the file was written, so it stays in step with the
            // lap on disk.
            if (SaveGhostLap(ghost->savedLapPath, best)) ghost->savedLapTime = lap;
        }
    } else {
        ghost->UseCachedValues();
    }
    // The copy is made before the values are cleared, since it takes its lap from the lists the
    // racer's recorder holds now.
    race->CreateGhostVehicle(&gameObject());
    ghost->ClearValues();
}

// An equalled lap replaces nothing: the ghost already out stays, and only the racer's recorder is
// cleared for the next lap.
void Statistics::GhostLapEqualled() {
    RaceManager* race = RaceManager::instance.get();
    auto* ghost = gameObject().GetComponent<GhostVehicle>();
    if (race && ghost && race->settings.enableGhostVehicle) ghost->ClearValues();
}

}  // namespace Kestrix
