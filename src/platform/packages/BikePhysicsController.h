#pragma once
// The player's career bike as the vehicle-physics package presents it: maximum speed in km/h,
// current speed, inputs, a control switch, a nitrous reserve with pickup and boost, the global
// mobile steering mode, and its chase camera.
//
// The bike rides on the package's arcade ride model (RideModel.h). Its inputs are plain fields;
// on a racer they are written by the race kit's Motorbike_Controller on the same object, which
// hands over whatever drives it (the player's input component or the computer driver), so the
// computer can take the bike over after a finish or a knockout without the package noticing.
//
// Nitrous follows the level controller's coupling: a boost runs while boost and throttle are at
// least 0.8 and the reserve is above 5; it raises the maximum speed by 20 km/h and the level's
// camera target distance by 3 while it lasts; pickups add to the reserve, capped at 100; the
// reserve never refills by itself. The level's parts the bike reads and writes (target camera
// distance, chase camera, gauge, turbo indicator) come through BikeGameLink, which the game
// installs, because the package cannot know the game's classes.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/packages/RideModel.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {

class AudioSource;
class RigidBody;
class SceneObject;
namespace ui {
class Slider;
}

enum class MobileSteering { TouchButtons, Gyro, SteeringWheel };

// Where a camera looking at `focus` from `wanted` may stand: `wanted` when the way is clear,
// else pulled in along the line to just in front of the first track wall, road or scenery
// object a sphere of `radius` meets (a camera never ends inside a solid object).
Vec3 ClearViewPoint(Vec3 focus, Vec3 wanted, float radius = 0.3f);
// The wall check of ClearViewPoint runs unless switched off for the process: a run that draws
// nothing (the headless game) has no view to keep clear, and nothing else reads where a camera
// stands. Off, ClearViewPoint gives `wanted`.
void SetViewChecks(bool on);
// Chase cameras follow their bikes unless switched off for the process: a run that draws
// nothing has no view to follow with, and nothing else reads where its camera stands or looks.
// Off, a chase camera stays where it is.
void SetCamerasFollow(bool on);

// The chase camera that follows the bike: `distance` behind it, `height` above it. Its yaw
// follows the bike's heading as a critically damped spring (no overshoot, a small steady lag in
// a turn) and it keeps out of walls and scenery (ClearViewPoint).
class ChaseCamera : public Component {
public:
    float distance = 6.0f;
    float height = 2.0f;
    // Natural frequency of the yaw spring, per second: a turn at r degrees a second is followed
    // r x 2 / yawStiffness degrees behind.
    float yawStiffness = 9.0f;
    // The bike followed; the scene's first bike physics controller when left empty.
    Ref<SceneObject> target;
    void LateUpdate() override;

    // The yaw (degrees about +y) the camera looks along now.
    float yaw() const { return yaw_; }

private:
    const SceneObject* followed_ = nullptr;
    float yaw_ = 0.0f;
    float yawVelocity_ = 0.0f;  // degrees per second
};

// What the game lends the bike for its nitrous display; each hook may return null.
struct BikeGameLink {
    float* (*tpsDistance)() = nullptr;        // the level's target chase-camera distance
    ChaseCamera* (*camera)() = nullptr;       // the level's chase camera
    ui::Slider* (*nitrousGauge)() = nullptr;  // gauge of the reserve, 0..100
    SceneObject* (*turboImage)() = nullptr;   // HUD indicator shown with the booster flame
};

class BikePhysicsController : public Component {
public:
    // Shared by every bike of the run, like the package's own global setting.
    static inline MobileSteering mobileSteering = MobileSteering::TouchButtons;
    // Installed once by the game; empty hooks are skipped.
    static inline BikeGameLink gameLink;

    static constexpr float kBoostSpeed = 20.0f;          // km/h added while a boost runs
    static constexpr float kBoostCameraDistance = 3.0f;  // added to the level's target distance
    static constexpr float kBoostInputThreshold = 0.8f;
    static constexpr float kFlameInputThreshold = 0.75f;
    static constexpr float kReserveFloor = 5.0f;  // no boost and no flame at or below it
    static constexpr float kMaxReserve = 100.0f;

    bool controlEnabled = true;        // the engine runs and the inputs count
    float maxSpeed = 70.0f;            // km/h
    float currentSpeed = 0.0f;         // km/h, negative backwards
    float throttleInput = 0.0f;        // 0..1
    float brakeInput = 0.0f;           // 0..1
    float steerInput = 0.0f;           // -1..1
    float handbrakeInput = 0.0f;       // 0..1
    float boostInput = 0.0f;           // 0..1
    float nitrous = kMaxReserve;       // reserve 0..100
    float nitrousConsumption = 12.0f;  // reserve per second of boost
    RideModel ride;

    // Sounds and effects, all optional: the boost sound loops while a boost runs; one of the
    // blow-off clips plays on the exhaust source when it ends.
    Ref<AudioSource> boostSound;
    Ref<AudioSource> exhaustSound;
    std::vector<AudioClipRef> blowOffClips;
    Ref<SceneObject> boosterFlame;
    // The visual body that leans into turns (the rigid body itself stays upright).
    Ref<SceneObject> leanBody;

    // Adds to the reserve, capped at 100 (never below 0); returns the new reserve.
    float AddNitrous(float amount);
    // A pickup: adds to the reserve and shows the new reserve on the level's gauge.
    void PickUpNitrous(float amount);
    bool boosting() const { return boosting_; }
    bool flameShown() const { return flameShown_; }

    void FixedUpdate() override;
    void Update() override;

private:
    void RunNitrous(float throttle, float boost, float dt);
    void BeginBoost();
    void EndBoost();
    void ShowFlame(bool on);

    Ref<RigidBody> body_;
    bool boosting_ = false;  // the boost sound's state, kept even without a sound
    bool flameShown_ = false;
    int loggedReserve_ = -1;
};

}  // namespace engine
