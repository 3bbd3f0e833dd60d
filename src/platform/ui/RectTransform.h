#pragma once
// Rectangle layout of a UI element inside its parent's rectangle (anchors, pivot, size, offset).
//
// The anchors mark two points of the parent's rectangle as fractions (0,0 bottom-left, 1,1
// top-right). Equal anchors pin the element to one point and sizeDelta is its size; apart,
// the element stretches with the parent and sizeDelta is added to the stretched size.
// anchoredPosition moves the pivot away from its reference point between the anchors.
// A parent without a RectTransform stands for the canvas rectangle.
//
// The layout ignores the transform's scale and rotation; a renderer may apply them about the
// pivot for effects (a speedometer needle), and hit tests use the laid-out rectangle.
#include "platform/runtime/Component.h"
#include "platform/ui/UiTypes.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 anchoredPosition{0.0f, 0.0f};

    // The element's rectangle in canvas units. A root canvas's own object spans the canvas.
    Rect canvasRect() const;
    // The rectangle this element is laid out in (its parent's, or the canvas).
    Rect parentRect() const;
    // Where the pivot sits, in canvas units.
    Vec2 pivotPoint() const;

    // Fills the parent: anchors at the corners, no size offset, centred.
    void Stretch();
    // Pins the element at one anchor point with a fixed size.
    void Pin(Vec2 anchor, Vec2 size, Vec2 position = {0, 0});
    // Keeps the anchors and sets the offsets so that the element has this size.
    void SetSize(Vec2 size);

    // The canvas that lays this element out (nearest Canvas at or above it), or none.
    Canvas* canvas() const;
};

// The layout rule itself, for a parent rectangle and an element's fields.
Rect LayoutRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta,
                Vec2 anchoredPosition);

}  // namespace engine::ui
