#pragma once
// Drives the UI the way a player would, without a window: find an element by its object path
// ("Canvas/Garage/BuyButton") and press, type, slide, toggle, choose or drag it. End-to-end
// tests and scripted headless runs use it. Every action checks what the player would face (the
// object exists, is active, carries the control, the control takes input) and refuses with a
// message naming the path otherwise; refusals are also logged ("UI: ...").
#include <string>
#include <string_view>

#include "platform/runtime/Math.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Selectable;

struct UiResult {
    bool ok = true;
    std::string message;  // why the action was refused; empty when it was done
    explicit operator bool() const { return ok; }
    static UiResult Done() { return {}; }
    static UiResult Refused(std::string why) { return UiResult{false, std::move(why)}; }
};

class UiDriver {
public:
    // The object at a path in the active scene or among the objects kept across loads, active
    // or not; none (with lastError set) when the path leads nowhere.
    SceneObject* Find(std::string_view path);
    // The object at the path when it exists and is active in the hierarchy.
    SceneObject* FindActive(std::string_view path);

    // Presses the button (or flips the toggle) at path.
    UiResult Press(std::string_view path);
    // Presses at the centre of the element's rectangle through the pointer hit test, so it is
    // refused when something covers the element.
    UiResult Tap(std::string_view path);
    // Focuses the input field and types text (appended to what it holds).
    UiResult Type(std::string_view path, std::string_view text);
    UiResult Backspace(std::string_view path, int count = 1);
    // Ends the edit (Enter): the field raises onEndEdit with its text.
    UiResult EndEdit(std::string_view path);
    UiResult SetSlider(std::string_view path, float value);
    UiResult SetToggle(std::string_view path, bool on);
    UiResult SelectDropdown(std::string_view path, int index);
    UiResult SelectDropdown(std::string_view path, std::string_view optionText);
    // Drags the list, scroll view or slider at path (or above it) by a screen-pixel distance in
    // a few steps and releases it. A list then glides to the nearest item over game time.
    UiResult Drag(std::string_view path, Vec2 screenDelta, int steps = 4);

    // The text shown at path: its label, an input field's text, a drop-down's choice, or the
    // first label below it. "" (with lastError set) when there is none.
    std::string Text(std::string_view path);
    bool Exists(std::string_view path);
    bool IsActive(std::string_view path);
    bool IsInteractable(std::string_view path);

    // Why the last lookup or action failed.
    const std::string& lastError() const { return lastError_; }

private:
    template <class T>
    UiResult Control(std::string_view path, const char* kind, T*& out);
    UiResult Fail(std::string message);
    std::string Missing(std::string_view path) const;

    std::string lastError_;
};

}  // namespace engine::ui
