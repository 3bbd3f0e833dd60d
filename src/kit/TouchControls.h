#pragma once
// The on-screen driving controls of a touch screen: Left/Right, Gas, Brake and NOS buttons, or
// a steering wheel, or (tilt steering) only the pedals. They are a small canvas of their own
// (kept across scene loads) drawn above the HUD. They listen to the window's input backend
// (InputListeners.h): it tells them of a finger's first touch, lets them show themselves before
// the frame's pointers reach the UI, and reads them after, feeding the same axes as the keyboard
// ("Horizontal", "Vertical", "Nitro").
//
// They show while a driver asks for them (the player's input component, while it drives) and a
// touch has been seen in this run (or forceVisible is set), in the layout of the bike package's
// global mobile steering mode.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/Selectable.h"

namespace Kestrix {

// A button that counts as held while a finger (or the mouse) is down on it.
class HoldButton : public engine::ui::Selectable {
public:
    bool held() const { return isPressed() && CanTakeInput(); }
};

// A wheel turned by dragging round its centre; springs back when let go.
class SteeringWheelControl : public engine::ui::Selectable {
public:
    float maxAngle = 120.0f;  // degrees of turn for full lock
    // -1 full left .. +1 full right.
    float steer() const { return steer_; }

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const engine::ui::PointerEvent& e) override;
    void OnPointerUp(const engine::ui::PointerEvent& e) override;
    void OnBeginDrag(const engine::ui::PointerEvent& e) override;
    void OnDrag(const engine::ui::PointerEvent& e) override;
    void OnEndDrag(const engine::ui::PointerEvent& e) override;
    void OnDisable() override;

private:
    float AngleOf(engine::Vec2 screen) const;  // degrees, counter-clockwise
    void Set(float steer);
    float startAngle_ = 0.0f;
    float startSteer_ = 0.0f;
    float steer_ = 0.0f;
};

class TouchControls {
public:
    struct State {
        float steer = 0.0f;  // -1 .. 1
        float pedal = 0.0f;  // +1 gas, -1 brake
        bool nitro = false;
        bool visible = false;
    };

    // A driver asks for the controls while it drives; they go when it is disabled or destroyed.
    static void Request(engine::Component& driver);
    static void Release(engine::Component& driver);
    static bool requested();
    // Shows them whenever a driver asks, touch or not (a desktop trying them with the mouse).
    static inline bool forceVisible = false;

    // Makes the input backend tell and ask the controls (InputListeners.h). The app does it at
    // start; the first Request does it too.
    static void Listen();
    static void NoteTouch();
    static bool touchSeen();
    static void ResetForTests();

    // Builds, shows or hides the canvas in the current engine and reads what is held. Called
    // once a frame by the input backend (through the listeners Request installs).
    static State Update();
    // The canvas object while it exists (tests press its buttons by path: "TouchControls/...").
    static engine::SceneObject* canvas();
};

}  // namespace Kestrix
