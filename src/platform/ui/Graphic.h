#pragma once
// Something the renderer draws in an element's rectangle: a colour, whether it takes pointer
// hits, and (through the component's enabled flag) whether it is drawn at all.
#include "platform/runtime/Component.h"
#include "platform/ui/UiTypes.h"

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
public:
    Color color = colors::White;
    // A pointer over this graphic hits its element (and stops at it: what lies below is covered).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Drawn this frame: enabled, object active, some opacity left after the canvas groups.
    bool IsVisible() const;
    // color.a times the canvas groups' alpha: what the renderer blends with.
    float EffectiveAlpha() const;
    // The colour to draw with: color, tinted by the state of a control on the same object that
    // names this graphic as its target, with the effective alpha.
    Color DrawColor() const;
};

}  // namespace engine::ui
