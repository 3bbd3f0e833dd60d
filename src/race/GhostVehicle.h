#pragma once
// The time trial's ghost: on the player's racer it records the lap being driven; on the
// translucent copy the race manager makes at each lap's end it plays the best lap so far.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "race/VehicleState.h"

namespace engine {
class SceneObject;
}

namespace Kestrix {

class Car_Controller;
class Motorbike_Controller;

class GhostVehicle : public engine::Component {
public:
    StateList<VehicleState> vehicleState;       // the lap being recorded, or the lap being played
    StateList<VehicleState> vehicleStateCache;  // the best lap
    StateList<MotorbikeChassisState> motorbikeChassisState;
    StateList<MotorbikeChassisState> motorbikeChassisStateCache;
    bool record = false;
    bool play = false;
    engine::Ref<Car_Controller> carController;
    engine::Ref<Motorbike_Controller> motorbikeController;
    engine::Ref<engine::SceneObject> motorbikeChassis;
    int32_t CurrentFrame = 0;
    // The best lap kept in the data folder for this track and vehicle: its file and its time
    // (0 while there is none). A lap that beats it replaces it.
    std::string savedLapPath;
    float savedLapTime = 0.0f;

    void Start() override;
    void FixedUpdate() override;
    void CopyStateFrom(const engine::Component& original) override;
    std::unique_ptr<engine::Component> CloneForCopy() const override;

    void CacheValues();
    void UseCachedValues();
    void ClearValues();
    void StartGhost();

private:
    void FindController();
};

}  // namespace Kestrix
