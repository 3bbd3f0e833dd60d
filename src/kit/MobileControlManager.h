#pragma once
// The on-screen and tilt controls of a race on a phone. "MobileControlType" says which: "Touch"
// shows the touch buttons, "Tilt" steers by the device's sideways tilt (the buttons for throttle,
// brake and nitrous stay). A race writes "Touch" when the key is absent.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

namespace Kestrix {

class MobileControlManager : public engine::Component {
public:
    static inline engine::Ref<MobileControlManager> instance;

    enum class Mode { Touch, Tilt };
    struct Controls {
        float throttle = 0.0f, brake = 0.0f, steer = 0.0f;
        bool nitro = false, handbrake = false;
    };

    Mode mode = Mode::Touch;
    engine::Ref<engine::SceneObject> steeringButtons;  // left and right, hidden in tilt mode
    // Held states, set by the buttons' press and release handlers.
    bool leftHeld = false, rightHeld = false, throttleHeld = false, brakeHeld = false;
    bool nitroHeld = false, handbrakeHeld = false;

    void Awake() override;
    // Applies the stored "MobileControlType"; an empty value leaves the controls as they are.
    void UpdateControls();
    // What the controls ask for now; tilt steers by the device's sideways tilt in tilt mode.
    Controls Read(float tiltSensitivity) const;
};

}  // namespace Kestrix
