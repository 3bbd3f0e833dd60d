#pragma once
// What the window's input backend hands on to the layers above it, which install these
// listeners (the input layer knows neither the UI nor the game): pointer and typing actions for
// the UI, the first touch of a real finger, a frame's hook before and after the UI has heard the
// frame's pointers (on-screen driving controls show themselves before a landing finger is routed,
// and are read after), and the help key. Each listener may be left empty.
#include <functional>
#include <string>

#include "platform/runtime/Math.h"

namespace engine {

struct PointerAction {
    enum class Kind { Down, Up, Move, Cancel, Text, Backspace, Enter };
    Kind kind = Kind::Move;
    int pointer = 0;  // 0 the mouse (and the controller's cursor), 1.. fingers; Cancel: all
    Vec2 position{0.0f};
    std::string text;  // Text: what was typed
};

// What game-drawn controls hold this frame; the backend reports it as one more source of the
// "Horizontal", "Vertical" and "Nitro" axes.
struct ScreenControls {
    float steer = 0.0f;  // -1 .. 1
    float pedal = 0.0f;  // +1 gas, -1 brake
    bool nitro = false;
};

struct InputListeners {
    std::function<void(const PointerAction&)> pointer;  // the UI
    std::function<bool()> typing;                       // a text field has the focus
    std::function<void()> touchSeen;                    // a real finger touched the screen
    std::function<void()> beforePointers;               // once a frame, before `pointer`
    std::function<ScreenControls()> screenControls;     // once a frame, after `pointer`
    std::function<void()> helpKey;                      // F1

    // The listeners every backend tells.
    static InputListeners& Installed();
};

}  // namespace engine
