#pragma once
// The arcade ride of one rigid body, shared by the career bike's physics package and the race
// kit's vehicle controllers.
//
// A single ray finds the road under the vehicle's origin (the contact patch) and the ride holds
// the origin at ride height above it, so the body never scrapes the road mesh and only its box
// meets walls and other vehicles. The height is the ride's alone: the vehicle templates freeze
// the body's vertical motion and its pitch and roll, so no blow from a wall edge or another
// vehicle can throw it into the air or over a wall; Bullet resolves everything in the road's
// plane. Off the ground (a crest, a drop) the ride lets the vehicle fall.
// Drive, brakes and sideways grip act at the centre of mass; steering sets the yaw rate from the
// bicycle model, capped by what the grip can hold. The lean into a turn is reported for the
// visual body to show.
//
// Speeds here are metres per second; the controllers convert to their own speed unit.
#include <cstdint>

#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace engine {

class Collider;
class PhysicsWorld;
class RigidBody;

// A ground collider whose object carries this tag slows vehicles down and costs grip (the grass
// verge beyond the road).
inline constexpr const char* kPenaltySurfaceTag = "PenaltySurface";

struct RideSettings {
    // Suspension: the probe starts probeLift above the origin and reaches travel below it. It
    // should start below the vehicle's own collider: a ray that starts inside a body does not
    // see it, but finding that out costs more than the rest of the ray.
    float rideHeight = 0.0f;
    float probeLift = 0.2f;
    float travel = 0.6f;
    // Drive and brakes, m/s^2. Full acceleration holds until the last share of the top speed,
    // then fades to nothing at it; faster vehicles pull harder (accelerationPerTopSpeed per m/s).
    float acceleration = 6.0f;
    float accelerationPerTopSpeed = 0.06f;
    float topSpeedEase = 0.08f;
    float brakeDeceleration = 15.0f;
    float reverseAcceleration = 5.0f;
    float reverseSpeed = 6.0f;  // m/s
    float coastDeceleration = 0.8f;
    float overspeedDeceleration = 5.0f;
    // Sideways grip, m/s^2 of lateral acceleration the tyres can hold.
    float grip = 24.0f;
    float handbrakeGripShare = 0.35f;
    // Grass: share of grip and of top speed kept, and its extra rolling drag (m/s^2).
    float penaltyGripShare = 0.6f;
    float penaltyTopSpeedShare = 0.55f;
    float penaltyDrag = 3.0f;
    // Steering: bicycle model. The lock narrows with speed to highSpeedSteerShare at
    // steerFadeSpeed.
    float wheelbase = 1.4f;
    float maxSteerAngle = 34.0f;  // degrees
    float highSpeedSteerShare = 0.25f;
    float steerFadeSpeed = 45.0f;  // m/s
    float yawResponse = 12.0f;     // 1/s: how quickly the yaw rate follows the steering
    // Visual lean into turns.
    bool lean = true;
    float maxLean = 48.0f;  // degrees
    float leanResponse = 8.0f;
    // Layers the suspension probe sees (the road, verges and walls).
    uint32_t groundMask = 1u << 1;
};

struct RideInputs {
    float throttle = 0.0f;   // 0..1
    float brake = 0.0f;      // 0..1; holds reverse once stopped
    float steer = 0.0f;      // -1 (left) .. 1 (right)
    float handbrake = 0.0f;  // 0..1
};

// What the last step saw.
struct RideState {
    bool grounded = false;      // the probe found ground within its reach
    bool wheelContact = false;  // close enough to drive, brake and steer
    bool onPenaltySurface = false;
    Ref<Collider> ground;
    Vec3 groundNormal{0.0f, 1.0f, 0.0f};  // of the ground found, up when none
    float forwardSpeed = 0.0f;            // m/s along the heading, negative backwards
    float lateralSpeed = 0.0f;            // m/s to the right, before grip acted
    float slip = 0.0f;                    // lateral over total ground speed, 0..1
    float yawRate = 0.0f;                 // rad/s, positive turning right
    float lean = 0.0f;                    // degrees, positive leaning right
};

class RideModel {
public:
    RideSettings settings;

    // Advances one physics step of dt with the given top speed (m/s). A kinematic body, or one
    // outside a physics world, is left alone.
    void Step(RigidBody& body, const RideInputs& in, float topSpeed, float dt);
    // Measures speeds and ground without acting (a vehicle parked before the start).
    void Observe(RigidBody& body);

    const RideState& state() const { return state_; }
    // Whether rides work out their lean: a run that draws nothing (the headless game) has no
    // body to lean, and nothing else reads it, so it stays 0 there. On unless switched off for
    // the process.
    static void SetLeansShown(bool shown);
    static bool leansShown();
    // Converts m/s to the vehicle speed units.
    static constexpr float kKphPerMs = 3.6f;
    static constexpr float kMphPerMs = 2.2369363f;

private:
    struct Frame {
        Vec3 forward, right, velocity, position;
    };
    Frame Read(RigidBody& body) const;
    void Probe(PhysicsWorld* world, const Frame& f);
    // Puts the origin at ride height over the ground found, or lets it fall.
    void HoldHeight(RigidBody& body, Frame& f, float dt);
    float DriveAcceleration(float vf, const RideInputs& in, float top) const;

    RideState state_;
    float groundGap_ = 0.0f;     // origin above the ground found by the probe
    float groundHeight_ = 0.0f;  // height of the ground found by the probe
    int stripQuad_ = 0;          // the quad of the road strip last stood on
    float fallSpeed_ = 0.0f;     // m/s downwards while a vertically frozen body is off the ground
};

}  // namespace engine
