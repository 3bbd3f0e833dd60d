/*
 * Copies a racer's motion and driving inputs into a VehicleState and writes such a state back.
 * Capture reads the pose from the transform, velocities from the body and inputs from the
 * controller; apply sends them back the same way, except that a racer with a body is placed
 * through it. A missing body or controller leaves the captured fields at their zero defaults.
 */
#include "race/VehicleState.h"

#include "kit/VehicleController.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"

namespace Kestrix {

VehicleState CaptureVehicleState(const engine::SceneObject& racer, const Car_Controller* car,
                                 const Motorbike_Controller* bike) {
    return CaptureVehicleState(racer, car, bike, racer.GetComponent<engine::RigidBody>());
}

VehicleState CaptureVehicleState(const engine::SceneObject& racer, const Car_Controller* car,
                                 const Motorbike_Controller* bike, const engine::RigidBody* body) {
    VehicleState s;
    s.Position = racer.transform().position();
    s.Rotation = racer.transform().rotation();
    if (body) {
        s.Velocity = body->velocity();
        s.AngularVelocity = body->angularVelocity();
    }
    // The car wins when both controllers exist, as it does in ApplyVehicleState. With neither, v
    // is null and the inputs stay 0.
    const VehicleController* v = car ? static_cast<const VehicleController*>(car) : bike;
    if (v) {
        s.Throttle = v->motorInput;
        s.Brake = v->brakeInput;
        s.Steer = v->steerInput;
        s.Handbrake = car ? car->handbrakeInput : 0.0f;
    }
    return s;
}

void ApplyVehicleState(engine::SceneObject& racer, Car_Controller* car, Motorbike_Controller* bike,
                       const VehicleState& state, bool normalSpeed) {
    if (auto* body = racer.GetComponent<engine::RigidBody>()) {
        // Only this flag depends on normalSpeed: a kinematic body is not moved by forces between
        // applied states, while the placement and velocities below are set either way.
        body->isKinematic = !normalSpeed;
        // Exactly where it was recorded, so a replay at normal speed shows every step as it
        // happened; the physics step then carries the recorded velocities on.
        body->Teleport(state.Position, state.Rotation);
        body->setVelocity(state.Velocity);
        body->setAngularVelocity(state.AngularVelocity);
    } else {
        racer.transform().SetPositionAndRotation(state.Position, state.Rotation);
    }
    if (car) {
        car->motorInput = state.Throttle;
        car->brakeInput = state.Brake;
        car->handbrakeInput = state.Handbrake;
        car->steerInput = state.Steer;
    } else if (bike) {
        bike->motorInput = state.Throttle;
        bike->brakeInput = state.Brake;
        bike->steerInput = state.Steer;
    }
}

}  // namespace Kestrix
