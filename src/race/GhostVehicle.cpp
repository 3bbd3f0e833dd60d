/*
 * Records a racer's state once per physics step and later replays such a list on a copy of the
 * vehicle, one entry per step, so the copy moves at the recorded pace. CloneForCopy hands the
 * recorded lists to the copy, and StartGhost then switches it from recording to playing. The cache
 * pair holds a lap aside while the working lists are cleared and refilled, until UseCachedValues
 * brings it back. Playback ends by destroying the object it runs on.
 */
#include "race/GhostVehicle.h"

#include "kit/EngineAudio.h"
#include "kit/RaceFollowers.h"
#include "kit/SkidMarks.h"
#include "kit/VehicleController.h"
#include "kit/VehicleWheels.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"

namespace Kestrix {

using engine::SceneObject;

void GhostVehicle::FindController() {
    SceneObject& obj = gameObject();
    carController = engine::Ref<Car_Controller>(obj.GetComponent<Car_Controller>());
    if (auto* bike = obj.GetComponent<Motorbike_Controller>()) {
        motorbikeController = engine::Ref<Motorbike_Controller>(bike);
        motorbikeChassis = bike->chassis;
    }
}

void GhostVehicle::Start() {
    FindController();
    CurrentFrame = 0;
}

void GhostVehicle::CopyStateFrom(const engine::Component& original) {
    const auto& from = static_cast<const GhostVehicle&>(original);
    vehicleState = from.vehicleState;
    motorbikeChassisState = from.motorbikeChassisState;
}

// Only the two lap lists travel to the copy. Its flags, controller references and caches keep
// their defaults, so it neither records nor plays until StartGhost runs on it.
std::unique_ptr<engine::Component> GhostVehicle::CloneForCopy() const {
    auto copy = std::make_unique<GhostVehicle>();
    copy->CopyStateFrom(*this);
    return copy;
}

void GhostVehicle::FixedUpdate() {
    SceneObject& obj = gameObject();
    if (record) {
        // Tried again at each recording step while both are missing, so a controller added after
        // Start is still picked up.
        if (!carController && !motorbikeController) FindController();
        if (carController || motorbikeController) {
            vehicleState.push_back(
                CaptureVehicleState(obj, carController.get(), motorbikeController.get()));
            if (SceneObject* chassis = motorbikeChassis.get())
                motorbikeChassisState.push_back({chassis->transform().localRotation()});
        }
    }
    if (!play) return;
    // The frame advances before it is read, so entry 0 is not applied: with 5 states, the steps
    // apply entries 1, 2 and 3, and the fourth step ends the lap.
    ++CurrentFrame;
    // The lap is over once the frame reaches or passes its last state (a lap of 0 or 1 states
    // ends at once).
    if (CurrentFrame >= int32_t(vehicleState.size()) - 1) {
        play = false;
        engine::Object::Destroy(&obj);
        return;
    }
    const size_t frame = size_t(CurrentFrame);
    ApplyVehicleState(obj, carController.get(), motorbikeController.get(), vehicleState[frame],
                      true);
    if (VehicleController* v = carController ? static_cast<VehicleController*>(carController.get())
                                             : motorbikeController.get())
        v->controllable = true;
    // The chassis list grows only on steps where a chassis was found, so it can be shorter than
    // vehicleState and needs its own bounds check.
    if (SceneObject* chassis = motorbikeChassis.get())
        if (frame < motorbikeChassisState.size())
            chassis->transform().setLocalRotation(motorbikeChassisState[frame].chassisRot);
}

void GhostVehicle::CacheValues() {
    vehicleStateCache = vehicleState;
    motorbikeChassisStateCache = motorbikeChassisState;
}

void GhostVehicle::UseCachedValues() {
    // An empty cache leaves the current lap in place instead of wiping it.
    if (vehicleStateCache.empty()) return;
    vehicleState = vehicleStateCache;
    motorbikeChassisState = motorbikeChassisStateCache;
}

void GhostVehicle::ClearValues() {
    vehicleState.clear();
    motorbikeChassisState.clear();
}

namespace {

// Recurses through the children, so wheels, sounds and effects nested at any depth are reached.
void Quieten(SceneObject& part) {
    for (const auto& c : part.components()) {
        engine::Component* comp = c.get();
        if (auto* source = dynamic_cast<engine::AudioSource*>(comp)) source->mute = true;
        if (dynamic_cast<EngineAudio*>(comp) || dynamic_cast<VehicleWheels*>(comp) ||
            dynamic_cast<SkidMarkWheels*>(comp) || dynamic_cast<RacerMarker*>(comp))
            comp->setEnabled(false);
    }
    // Particle effects and the brake lights: parts named for them are hidden or removed.
    const std::string& name = part.name();
    if (name == "BrakeLights") engine::Object::Destroy(&part);
    else if (name.find("Flame") != std::string::npos || name.find("Particles") != std::string::npos)
        part.SetActive(false);
    for (const auto& child : part.children()) Quieten(*child);
}

}  // namespace

void GhostVehicle::StartGhost() {
    record = false;
    play = true;
    CurrentFrame = 0;
    FindController();
    Quieten(gameObject());
}

}  // namespace Kestrix
