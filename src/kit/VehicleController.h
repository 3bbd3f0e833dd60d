#pragma once
// What the race core needs of the kit's driving controllers: a switch that lets the vehicle
// drive, its inputs, its current and top speed, and its nitrous.
#include <string>

#include "platform/runtime/Component.h"

namespace Kestrix {

enum class SpeedUnit { MPH, KPH };

class VehicleController : public engine::Component {
public:
    bool controllable = false;
    // Inputs, written by the player-input component or the opponent driver each frame.
    float motorInput = 0.0f;     // 0..1
    float brakeInput = 0.0f;     // 0..1
    float handbrakeInput = 0.0f;  // 0..1
    float steerInput = 0.0f;     // -1..1
    bool usingNitro = false;

    float currentSpeed = 0.0f;   // in speedUnit, negative when rolling backwards
    float topSpeed = 150.0f;     // limit in force
    float topspeedCache = 150.0f;  // restored when a temporary boost ends
    SpeedUnit speedUnit = SpeedUnit::KPH;
    int currentGear = 1;
    float nitroCapacity = 1.0f;  // 0..1 share of the nitrous tank left

    const char* SpeedUnitName() const { return speedUnit == SpeedUnit::MPH ? "MPH" : "KPH"; }
};

// The kit's four-wheel controller (the career's opponents drive it).
class Car_Controller : public VehicleController {
public:
    bool drifting = false;
    bool onPenaltySurface = false;
    float sidewaySlipLimit = 0.35f;
};

// The kit's two-wheel controller.
class Motorbike_Controller : public VehicleController {};

}  // namespace Kestrix
