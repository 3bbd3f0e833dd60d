/*
 * Turns pointer events into the hover and press flags that controls share, and derives from them
 * the state and tint to show. Nothing caches the state: each query works it out again from the
 * flags and the interactable check.
 */
#include "platform/ui/Selectable.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

const char* ToString(SelectionState s) {
    switch (s) {
        case SelectionState::Normal: return "normal";
        case SelectionState::Highlighted: return "highlighted";
        case SelectionState::Pressed: return "pressed";
        case SelectionState::Disabled: return "disabled";
    }
    return "?";
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

// The order ranks the states: disabled hides a press, and a press hides hovering. A pointer that
// leaves while held keeps the pressed look, because leaving clears only the hover flag.
SelectionState Selectable::visualState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
    switch (visualState()) {
        case SelectionState::Normal: return tints.normal;
        case SelectionState::Highlighted: return tints.highlighted;
        case SelectionState::Pressed: return tints.pressed;
        case SelectionState::Disabled: return tints.disabled;
    }
    return tints.normal;
}

RectTransform* Selectable::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}
Canvas* Selectable::canvas() const { return Canvas::Of(gameObject()); }

float Selectable::PixelsPerUnit() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

// At a scale factor of 2, pixel 300 becomes unit 150; without a canvas, pixels pass unchanged.
Vec2 Selectable::ToCanvas(Vec2 screen) const { return screen / PixelsPerUnit(); }

void Selectable::OnPointerEnter(const PointerEvent&) { hovered_ = true; }
void Selectable::OnPointerExit(const PointerEvent&) { hovered_ = false; }
void Selectable::OnPointerDown(const PointerEvent&) {
    if (CanTakeInput()) pressed_ = true;
}
// Has no input check, so a control that became uninteractable while held still lets go.
void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Selectable::OnDisable() {
    pressed_ = false;
    hovered_ = false;
}

}  // namespace engine::ui
