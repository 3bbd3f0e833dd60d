/*
 * Gathers the player's input each frame and hands it to the vehicle controller on the same object.
 * Update merges axes, keys and named actions with the mobile controls, then splits the vertical
 * value into motor and brake. Enabling the component requests the on-screen controls, and
 * disabling it releases them and clears the vehicle's inputs.
 */
#include "kit/PlayerControl.h"

#include <algorithm>

#include "core/Keys.h"
#include "kit/GameActions.h"
#include "kit/MobileControlManager.h"
#include "kit/TouchControls.h"
#include "kit/VehicleController.h"
#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"

namespace Kestrix {

void PlayerControl::Awake() {
    actions::Install();
    VehicleController* v = gameObject().GetComponent<Motorbike_Controller>();
    // The motorbike controller wins when both kinds are present; with neither, Update does
    // nothing.
    if (!v) v = gameObject().GetComponent<Car_Controller>();
    vehicle_ = engine::Ref<VehicleController>(v);
}

void PlayerControl::Start() {
    // Read once here, so a setting changed later does not reach this component by itself.
    autoAcceleration = engine::Prefs::GetString(Keys::AutoAcceleration, "") == "True";
}

void PlayerControl::Update() {
    VehicleController* v = vehicle_.get();
    if (!v) return;
    float vertical = engine::Input::GetAxis("Vertical");
    float steer = engine::Input::GetAxis("Horizontal");
    // The component's own keys, and the game's actions (GameActions.h: keys, pad buttons, touch).
    bool nitro = engine::Input::GetKey(nitroKey) || engine::Input::GetButton(actions::kNitro);
    bool handbrake =
        engine::Input::GetKey(handbrakeKey) || engine::Input::GetButton(actions::kHandbrake);
    if (const MobileControlManager* mobile = MobileControlManager::instance.get();
        mobile && mobile->isActiveAndEnabled()) {
        const MobileControlManager::Controls c = mobile->Read(tiltSensitivity);
        // The sources add up before the clamp: an axis at 0.5 plus a held throttle gives 1, and
        // throttle with brake cancel out.
        vertical = std::clamp(vertical + c.throttle - c.brake, -1.0f, 1.0f);
        steer = std::clamp(steer + c.steer, -1.0f, 1.0f);
        nitro = nitro || c.nitro;
        handbrake = handbrake || c.handbrake;
    }
    float motor = std::max(0.0f, vertical);
    const float brake = std::max(0.0f, -vertical);
    // Automatic throttle yields to the brake: vertical 0 gives motor 1, while vertical -0.4 gives
    // motor 0 and brake 0.4.
    if (autoAcceleration && brake <= 0.0f) motor = 1.0f;
    v->motorInput = motor;
    v->brakeInput = brake;
    v->steerInput = steer;
    v->handbrakeInput = handbrake ? 1.0f : 0.0f;
    v->usingNitro = nitro;
}

void PlayerControl::OnEnable() { TouchControls::Request(*this); }

void PlayerControl::OnDisable() {
    TouchControls::Release(*this);  // the on-screen controls go with the player's input
    if (VehicleController* v = vehicle_.get()) {
        // Update no longer runs once disabled, so without this the vehicle would keep the last
        // inputs written to it.
        v->motorInput = v->brakeInput = v->handbrakeInput = v->steerInput = 0.0f;
        v->usingNitro = false;
    }
}

}  // namespace Kestrix
