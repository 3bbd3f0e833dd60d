#pragma once
// The seam between the input model and a source of input (the window's event queue, a script).
// A backend only reports what happened, oldest first; the model turns that into held keys,
// this-frame edges, touch phases and smoothed axes, the same for every backend.
//
// Screen points are pixels with the origin at the bottom-left corner, y up; a backend whose
// source counts from the top flips y before reporting.
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/runtime/Math.h"

namespace engine {

struct InputEvent {
    enum class Kind {
        KeyDown,        // key (pointer buttons are Mouse0..Mouse2)
        KeyUp,          // key
        PointerMove,    // position
        TouchBegan,     // fingerId, position
        TouchMoved,     // fingerId, position
        TouchEnded,     // fingerId
        TouchCanceled,  // fingerId
        Axis,  // axis, value (an analog stick or a scripted axis, -1..1, held until changed)
        Acceleration,  // acceleration (device tilt, in g)
    };
    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec3 acceleration{0.0f};
    std::string axis;
    float value = 0.0f;
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Appends every event since the last call. Called once at the start of each frame.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
