/*
 * Pointer clicks and direct callers pass one input check before onClick is raised.
 */
#include "platform/ui/Button.h"

namespace engine::ui {

bool Button::Press() {
    if (!CanTakeInput()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEvent&) { Press(); }

}  // namespace engine::ui
