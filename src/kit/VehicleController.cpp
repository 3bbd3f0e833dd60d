/*
 * Steps a vehicle's ride from its inputs and publishes speed, gear and nitrous for others to read.
 * Drive runs the nitrous first, then the ride, then derives lean and gears, and ends in the
 * AfterRide hook, where Car_Controller measures rear slip. Motorbike_Controller skips all that
 * when a BikePhysicsController sits on its object, and exchanges inputs and readings with it
 * instead.
 */
#include "kit/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"

namespace Kestrix {

float VehicleController::ToUnit(float metresPerSecond) const {
    return metresPerSecond * (speedUnit == SpeedUnit::MPH ? engine::RideModel::kMphPerMs
                                                          : engine::RideModel::kKphPerMs);
}

float VehicleController::ToMetresPerSecond(float unitSpeed) const {
    return unitSpeed / (speedUnit == SpeedUnit::MPH ? engine::RideModel::kMphPerMs
                                                    : engine::RideModel::kKphPerMs);
}

void VehicleController::FixedUpdate() { Drive(); }

void VehicleController::Drive() {
    if (!body_)
        body_ = engine::Ref<engine::RigidBody>(gameObject().GetComponent<engine::RigidBody>());
    engine::RigidBody* body = body_.get();
    // Returning here also freezes the nitrous tank, which neither drains nor refills while the
    // body is kinematic.
    if (!body || body->isKinematic) return;
    const float dt = engine::Time::fixedDeltaTime();
    // Must come before the ride step, which takes its speed limit from the topSpeed changed here.
    RunNitro(dt);
    engine::RideInputs in;
    if (controllable) {
        in.throttle = motorInput;
        in.brake = brakeInput;
        in.steer = steerInput;
        in.handbrake = handbrakeInput;
    } else {
        in.handbrake = 1.0f;  // held on the grid
    }
    ride.Step(*body, in, ToMetresPerSecond(std::max(0.0f, topSpeed)), dt);
    currentSpeed = ToUnit(ride.state().forwardSpeed);
    onPenaltySurface = ride.state().onPenaltySurface;
    ShowLean(ride.state().lean);
    CountGears();
    AfterRide();
}

// With the default values a full tank burns for 5 seconds and needs 25 to refill. The refill waits
// until usingNitro is false, so holding it on an empty tank gains nothing.
void VehicleController::RunNitro(float dt) {
    // A tank run dry stays off until the nitrous is let go; otherwise every drop the refill
    // brings would start another boost of one step.
    if (!usingNitro) nitroArmed_ = true;
    const bool burn = controllable && usingNitro && nitroArmed_ && nitroCapacity > 0.0f;
    if (burn) {
        // The limit is cached and raised once per boost, 150 becoming 187.5 at a nitroBoost of
        // 0.25. Repeating this each step would compound the raise and lose the original value.
        if (!boostApplied_) {
            topspeedCache = topSpeed;
            topSpeed = topspeedCache * (1.0f + nitroBoost);
            boostApplied_ = true;
        }
        nitroCapacity = std::max(0.0f, nitroCapacity - nitroDrain * dt);
        // The boost still applies for this step; the next one finds the tank disarmed and restores
        // topSpeed.
        if (nitroCapacity <= 0.0f) nitroArmed_ = false;
        return;
    }
    if (boostApplied_) {
        topSpeed = topspeedCache;
        boostApplied_ = false;
    }
    if (!usingNitro) nitroCapacity = std::min(1.0f, nitroCapacity + nitroRefill * dt);
}

void VehicleController::ShowLean(float degrees) {
    if (engine::SceneObject* lean = leanBody.get(); lean && engine::RideModel::leansShown())
        lean->transform().setLocalRotation(
            engine::math::AngleAxis(-degrees, engine::math::Forward));
}

void VehicleController::CountGears() {
    if (currentSpeed < -1.0f) {
        currentGear = -1;
        return;
    }
    const float share = topSpeed > 0.0f ? std::max(0.0f, currentSpeed) / topSpeed : 0.0f;
    // At 75 of 150 with six gears this gives 1 + 3 = 4; at full speed 1 + 6 is clamped to 6. The
    // inner max keeps the clamp range valid when gearCount is below 1.
    currentGear = std::clamp(1 + int(share * float(gearCount)), 1, std::max(1, gearCount));
}

void Car_Controller::AfterRide() {
    const engine::RideState& s = ride.state();
    // The rear axle sits half a wheelbase behind the origin; yaw swings it outwards.
    float axleBack = 0.5f * ride.settings.wheelbase;
    float speed = std::hypot(s.forwardSpeed, s.lateralSpeed);
    if (engine::SceneObject* wheel = rearLeftWheel.get()) {
        // The wheel's own ground speed: yaw adds to its forward speed on the outside of a turn.
        const engine::Vec3 at = wheel->transform().localPosition();
        // A wheel placed ahead of the origin counts as level with it.
        axleBack = std::max(0.0f, -at.z);
        speed =
            std::hypot(s.forwardSpeed + s.yawRate * at.x, s.lateralSpeed - s.yawRate * axleBack);
    }
    const float rearLateral = s.lateralSpeed - s.yawRate * axleBack;
    // Below 1 m/s the ratio would swing wildly, so slip reads 0. Without yaw, 10 forward and 4
    // sideways give 4 / 10.8, about 0.37, which passes the default limit of 0.35.
    rearSlip = speed > 1.0f ? std::min(1.0f, std::abs(rearLateral) / speed) : 0.0f;
    drifting = s.wheelContact && rearSlip > sidewaySlipLimit;
}

void Motorbike_Controller::FixedUpdate() {
    // The search happens once and a miss is remembered too, so a package component added after the
    // first step is not picked up.
    if (!lookedForPackage_) {
        package_ = engine::Ref<engine::BikePhysicsController>(
            gameObject().GetComponent<engine::BikePhysicsController>());
        lookedForPackage_ = true;
    }
    if (engine::BikePhysicsController* bike = package_.get()) {
        HandOver(*bike);
        return;
    }
    Drive();
}

// Here the package owns speed and nitrous: these fields are overwritten each step, so writing
// topSpeed or nitroCapacity from outside does not last. Its speeds are divided down to metres per
// second before ToUnit converts them.
void Motorbike_Controller::HandOver(engine::BikePhysicsController& bike) {
    bike.throttleInput = controllable ? std::clamp(motorInput, 0.0f, 1.0f) : 0.0f;
    bike.brakeInput = controllable ? std::clamp(brakeInput, 0.0f, 1.0f) : 0.0f;
    bike.steerInput = controllable ? std::clamp(steerInput, -1.0f, 1.0f) : 0.0f;
    bike.handbrakeInput = controllable ? std::clamp(handbrakeInput, 0.0f, 1.0f) : 0.0f;
    bike.boostInput = controllable && usingNitro ? 1.0f : 0.0f;
    const float kph = engine::RideModel::kKphPerMs;
    currentSpeed = ToUnit(bike.currentSpeed / kph);
    topSpeed = ToUnit(bike.maxSpeed / kph);
    // While boosting, maxSpeed includes the boost, so it is taken off to give the limit that
    // applies afterwards.
    topspeedCache = bike.boosting()
                        ? ToUnit((bike.maxSpeed - engine::BikePhysicsController::kBoostSpeed) / kph)
                        : topSpeed;
    nitroCapacity = bike.nitrous / engine::BikePhysicsController::kMaxReserve;
    onPenaltySurface = bike.ride.state().onPenaltySurface;
    boostApplied_ = bike.boosting();
    CountGears();
}

}  // namespace Kestrix
