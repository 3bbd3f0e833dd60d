#pragma once
// The player's career bike as the vehicle-physics package presents it: maximum speed in km/h,
// current speed, inputs, a control switch, a nitrous reserve with pickup and boost, the global
// mobile steering mode, and its chase camera.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {

enum class MobileSteering { TouchButtons, Gyro, SteeringWheel };

// The chase camera that follows the bike.
class ChaseCamera : public Component {
public:
    float distance = 6.0f;
    float height = 2.0f;
};

class BikePhysicsController : public Component {
public:
    // Shared by every bike of the run, like the package's own global setting.
    static inline MobileSteering mobileSteering = MobileSteering::TouchButtons;

    bool controlEnabled = true;
    float maxSpeed = 70.0f;       // km/h
    float currentSpeed = 0.0f;    // km/h, negative backwards
    float throttleInput = 0.0f;   // 0..1
    float brakeInput = 0.0f;      // 0..1
    float steerInput = 0.0f;      // -1..1
    float boostInput = 0.0f;      // 0..1
    float nitrous = 0.0f;         // reserve 0..100
    float nitrousConsumption = 12.0f;  // reserve per second of boost

    // Adds to the reserve, capped at 100; returns the new reserve.
    float AddNitrous(float amount);
};

}  // namespace engine
