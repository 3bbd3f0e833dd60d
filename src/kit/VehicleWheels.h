#pragma once
// Turns a vehicle's drawn wheels: every wheel spins with the distance the vehicle rolls, the
// steered ones turn with the steering input. Reads the racer's kit driving controller; the
// wheels are plain parts with their axle along x.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

namespace Kestrix {

class VehicleController;

class VehicleWheels : public engine::Component {
public:
    struct Wheel {
        engine::Ref<engine::SceneObject> part;
        bool steered = false;
    };
    std::vector<Wheel> wheels;
    float radius = 0.34f;         // metres
    float maxSteerAngle = 30.0f;  // degrees at full steering input
    float spinAngle = 0.0f;       // degrees, wrapped to 0..360

    void LateUpdate() override;

private:
    engine::Ref<VehicleController> vehicle_;
};

}  // namespace Kestrix
