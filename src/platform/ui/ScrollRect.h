#pragma once
// A view that the player drags to scroll a larger content rectangle. The content stays over the
// view: it never scrolls past its edges, and content smaller than the view stays at its start
// (top or left). No inertia: it stops where the finger leaves it.
#include "platform/runtime/Ref.h"
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class ScrollRect : public Selectable {
public:
    Ref<RectTransform> content;  // a child of this object; moved by drags
    bool horizontal = true;
    bool vertical = true;
    Event<Vec2> onValueChanged;  // normalizedPosition after each movement

    // 0..1 per axis: x 0 = left end shown, y 1 = top end shown (0 when the content fits).
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    // Moves the content by a distance in canvas units, kept within bounds.
    void ScrollBy(Vec2 canvasDelta);

    bool HandlesDrag() const override { return true; }
    void OnDrag(const PointerEvent& e) override;

private:
    void KeepInBounds();
};

}  // namespace engine::ui
