#pragma once
// The kit's player-input component: reads the player's controls into the racer's driving
// controller each frame. Switched off and on for the hand-over between player and computer
// driving; switching it off releases every control, so the vehicle coasts instead of keeping
// the last throttle.
//
// Keyboard and pads come through the input model's axes ("Vertical" throttle and brake,
// "Horizontal" steering), nitrous on Left Shift, handbrake on Space. On a phone the mobile
// controls of the scene's MobileControlManager add their buttons or the device tilt.
// With "AutoAcceleration" stored as "True" the throttle is held open unless braking.
#include "platform/input/KeyCode.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace Kestrix {

class VehicleController;

class PlayerControl : public engine::Component {
public:
    bool autoAcceleration = false;
    engine::KeyCode nitroKey = engine::KeyCode::LeftShift;
    engine::KeyCode handbrakeKey = engine::KeyCode::Space;
    // Steering per g of sideways device tilt.
    float tiltSensitivity = 2.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    VehicleController* vehicle() const { return vehicle_.get(); }

private:
    engine::Ref<VehicleController> vehicle_;
};

}  // namespace Kestrix
