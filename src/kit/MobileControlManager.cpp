/*
 * Combines held on-screen buttons and device tilt into one set of driving controls, with the
 * stored control type deciding which of the two steers.
 */
#include "kit/MobileControlManager.h"

#include <algorithm>

#include "core/Keys.h"
#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"

namespace Kestrix {

void MobileControlManager::Awake() {
    instance = engine::Ref<MobileControlManager>(this);
    // The default must be stored before UpdateControls runs, since that reads the key back.
    if (!engine::Prefs::HasKey(Keys::MobileControlType))
        engine::Prefs::SetString(Keys::MobileControlType, "Touch");
    UpdateControls();
}

void MobileControlManager::UpdateControls() {
    const std::string type = engine::Prefs::GetString(Keys::MobileControlType, "");
    if (type == "Touch") mode = Mode::Touch;
    else if (type == "Tilt") mode = Mode::Tilt;
    else return;
    if (engine::SceneObject* buttons = steeringButtons.get())
        buttons->SetActive(mode == Mode::Touch);
}

MobileControlManager::Controls MobileControlManager::Read(float tiltSensitivity) const {
    Controls c;
    c.throttle = throttleHeld ? 1.0f : 0.0f;
    c.brake = brakeHeld ? 1.0f : 0.0f;
    // Left and right held together cancel to 0.
    if (mode == Mode::Touch) c.steer = (rightHeld ? 1.0f : 0.0f) - (leftHeld ? 1.0f : 0.0f);
    else c.steer = std::clamp(engine::Input::acceleration().x * tiltSensitivity, -1.0f, 1.0f);
    c.nitro = nitroHeld;
    c.handbrake = handbrakeHeld;
    return c;
}

}  // namespace Kestrix
