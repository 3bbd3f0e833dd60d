#pragma once
// What the player is doing, as game code reads it: keys, buttons by name ("Fire1"), the
// pointer, touches, axes ("Horizontal", "Vertical") and device tilt.
//
// The model is brought up to date once per frame, in the engine's input phase (the first thing
// in a frame), from the events of the installed backend. "Down" and "Up" hold for exactly the
// frame in which the change was seen. A change that would hide another one of the same frame (a
// key pressed and released, a touch begun and ended between two frames) is carried to the next
// frame, so no press goes unseen.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/input/InputActions.h"
#include "platform/input/InputBackend.h"
#include "platform/input/KeyCode.h"
#include "platform/runtime/Math.h"

namespace engine {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};  // movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // Virtual buttons: "Fire1" (primary pointer button or left Ctrl), "Fire2", "Fire3",
    // "Jump", "Submit", "Cancel" (Escape, the back key). An unknown name reads false and is
    // logged once.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec3 mousePosition();  // screen pixels, bottom-left origin; z is 0

    static int touchCount();
    // Touch `index` of this frame (in the order the fingers went down); out of range gives a
    // default touch and a log line.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // While on (the default) the first finger also drives the pointer and its primary button.
    static bool simulateMouseWithTouches();
    static void setSimulateMouseWithTouches(bool on);

    // "Horizontal" (Left/Right arrows, A/D) and "Vertical" (Up/Down arrows, W/S) move towards
    // the keys at 3 units a second and fall back at 3, jumping to 0 when reversed; an analog
    // value reported for the axis wins when it is larger. "Mouse X"/"Mouse Y" follow the
    // pointer. Axes count unscaled time, so menus of a paused game still respond.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static void ResetInputAxes();
    static Vec3 acceleration();  // device tilt in g; zero without a sensor

    // --- the game's actions (InputActions.h) ----------------------------------------------
    // Replaces the action table. An action's name then reads through GetButton* (pressed while
    // one of its keys is held or one of its axes is past half way) and GetAxis/GetAxisRaw (1 for
    // a held key, else the largest of its axes), before the built-in names.
    static void SetActions(std::vector<InputAction> actions);
    static const std::vector<InputAction>& actions();

    // --- backend and frame -----------------------------------------------------------------
    // Replaces the backend (null: no input) and forgets all held state.
    static InputBackend* SetBackend(std::unique_ptr<InputBackend> backend);
    static InputBackend* backend();
    // Brings the model up to date in the input phase of every frame of `engine`. Once per
    // engine; further calls do nothing. Call it outside frame hooks (start-up, test set-up).
    static void Attach(Engine& engine);
    static void AttachToCurrent();  // the current engine, when there is one
    // One frame's update; the attached hook calls it. Tools without an engine may call it.
    static void BeginFrame(float unscaledDeltaTime);
};

}  // namespace engine
