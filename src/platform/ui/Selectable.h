#pragma once
// Base of the controls that take pointer input (button, toggle, slider, drop-down, input field,
// scroll views). It owns the interactable switch and the visual state a renderer shows, and
// gives the pointer entry points the input layer (or a test) calls; UiPointer routes a real
// pointer to them.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/UiTypes.h"

namespace engine::ui {

class Canvas;
class Graphic;
class RectTransform;

// One pointer (mouse or finger) event, in screen pixels.
struct PointerEvent {
    Vec2 position{0, 0};
    Vec2 delta{0, 0};  // movement since this pointer's previous event
    Vec2 pressPosition{0, 0};
    int pointerId = 0;
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

const char* ToString(SelectionState s);

// Tints of the target graphic per state (multiplied with its colour by the renderer).
struct ColorBlock {
    Color normal = colors::White;
    Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    ColorBlock tints;

    // Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    // What a press needs: interactable, enabled and its object active.
    bool CanTakeInput() const { return isActiveAndEnabled() && IsInteractable(); }

    SelectionState visualState() const;
    Color CurrentTint() const;
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Pointer entry points. The base keeps the hover and press state; controls add behaviour.
    virtual void OnPointerEnter(const PointerEvent& e);
    virtual void OnPointerExit(const PointerEvent& e);
    virtual void OnPointerDown(const PointerEvent& e);
    virtual void OnPointerUp(const PointerEvent& e);
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}
    // Drags go to the nearest control at or above the pressed element that wants them, so a
    // button inside a scroll list still lets the list be dragged.
    virtual bool HandlesDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEvent& /*e*/) {}
    virtual void OnDrag(const PointerEvent& /*e*/) {}
    virtual void OnEndDrag(const PointerEvent& /*e*/) {}

    void OnDisable() override;

protected:
    // Screen pixels to canvas units for this control's canvas.
    Vec2 ToCanvas(Vec2 screen) const;
    float PixelsPerUnit() const;

private:
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace engine::ui
