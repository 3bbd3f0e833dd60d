#pragma once
// Hands the window's pointer and typing actions (InputListeners.h) to the UI: one UiPointer per
// pointer (the mouse, each finger) and typing to the focused input field. Installed once by
// whatever opens a window (the app; tests that feed window events).
namespace engine::ui {

class UiInputRouter {
public:
    // Installs the router as the input layer's pointer and typing listener; again, nothing new.
    static void Install();
};

}  // namespace engine::ui
