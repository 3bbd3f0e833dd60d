#pragma once
// The race kit's driving controllers. The race core needs of them a switch that lets the
// vehicle drive, its inputs (written each frame by the player-input component or the opponent
// driver), its current and top speed, and its nitrous.
//
// Both ride the package's arcade ride model on the racer's rigid body. A body that is kinematic
// (moved by a replay, a cut-scene or a test) or missing is not driven, and its speed fields are
// left to whoever moves it.
#include <string>

#include "platform/packages/RideModel.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class BikePhysicsController;
class RigidBody;
class SceneObject;
}  // namespace engine

namespace Kestrix {

enum class SpeedUnit { MPH, KPH };

class VehicleController : public engine::Component {
public:
    bool controllable = false;
    // Inputs, written by the player-input component or the opponent driver each frame.
    float motorInput = 0.0f;      // 0..1
    float brakeInput = 0.0f;      // 0..1; held at a standstill it backs the vehicle up
    float handbrakeInput = 0.0f;  // 0..1
    float steerInput = 0.0f;      // -1..1 (larger values are clamped)
    bool usingNitro = false;

    float currentSpeed = 0.0f;     // in speedUnit, negative when rolling backwards
    float topSpeed = 150.0f;       // limit in force
    float topspeedCache = 150.0f;  // restored when a nitrous boost ends
    SpeedUnit speedUnit = SpeedUnit::KPH;
    int currentGear = 1;  // 1..gearCount, -1 backing up
    int gearCount = 6;
    float nitroCapacity = 1.0f;     // 0..1 share of the nitrous tank left
    float nitroBoost = 0.25f;       // share of topspeedCache added while nitrous burns
    float nitroDrain = 0.2f;        // tank share per second of boost
    float nitroRefill = 0.04f;      // tank share per second while the nitrous is not held
    bool onPenaltySurface = false;  // the ground under the vehicle is a penalty surface (grass)

    engine::RideModel ride;
    // The visual body that leans into turns; the rigid body itself stays upright.
    engine::Ref<engine::SceneObject> leanBody;

    const char* SpeedUnitName() const { return speedUnit == SpeedUnit::MPH ? "MPH" : "KPH"; }
    // Metres per second in this controller's speed unit, and back.
    float ToUnit(float metresPerSecond) const;
    float ToMetresPerSecond(float unitSpeed) const;
    bool nitroBurning() const { return boostApplied_; }

    void FixedUpdate() override;

protected:
    // One physics step of the ride with the current inputs.
    void Drive();
    void RunNitro(float dt);
    void ShowLean(float degrees);
    void CountGears();
    virtual void AfterRide() {}

    engine::Ref<engine::RigidBody> body_;
    bool boostApplied_ = false;
    bool nitroArmed_ = true;
};

// The kit's general vehicle controller (the career's opponents ride on it).
class Car_Controller : public VehicleController {
public:
    bool drifting = false;  // the rear wheels slide sideways past sidewaySlipLimit
    float sidewaySlipLimit = 0.35f;
    float rearSlip = 0.0f;  // sideways slip at the rear axle, 0..1
    // A car with drawn wheels measures the slip at its rear-left wheel's place (the drift
    // scorer's source); without one, at the rear axle half a wheelbase back.
    engine::Ref<engine::SceneObject> rearLeftWheel;

protected:
    void AfterRide() override;
};

// The kit's two-wheel controller. On the career bike, whose body the physics package drives,
// it hands its inputs to the package and reads the package's speeds back.
class Motorbike_Controller : public VehicleController {
public:
    // The frame part that leans; the replay and the ghost record and restore its rotation.
    engine::Ref<engine::SceneObject> chassis;

    void FixedUpdate() override;

private:
    void HandOver(engine::BikePhysicsController& bike);
    engine::Ref<engine::BikePhysicsController> package_;
    bool lookedForPackage_ = false;
};

}  // namespace Kestrix
