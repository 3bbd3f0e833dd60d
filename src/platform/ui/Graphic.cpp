/*
 * Works out the colour and visibility a graphic is drawn with from its own colour, a control's
 * tint and the canvas groups' alpha, and keeps text fitting sizes and image fill in range.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

float Graphic::EffectiveAlpha() const {
    const float a = std::isfinite(color.a) ? std::clamp(color.a, 0.0f, 1.0f) : 1.0f;
    return a * CanvasGroup::AlphaFor(gameObject());
}

Color Graphic::DrawColor() const {
    Color c = color;
    for (const auto& comp : gameObject().components())
        if (const auto* s = dynamic_cast<const Selectable*>(comp.get());
            s && s->targetGraphic.get() == this) {
            c *= s->CurrentTint();
            break;
        }
    // Clamped before the group alpha is applied: a tinted alpha of 1.6 in a group at 0.5 gives
    // 0.5, not 0.8.
    c.a = std::clamp(std::isfinite(c.a) ? c.a : 1.0f, 0.0f, 1.0f) *
          CanvasGroup::AlphaFor(gameObject());
    return c;
}

bool Graphic::IsVisible() const { return isActiveAndEnabled() && EffectiveAlpha() > 0.0f; }

// The two sizes may come in either order: 30 and 12 fit between 12 and 30, and two zeros give 1
// for both.
int Text::FitMin() const { return std::max(1, std::min(minSize, maxSize)); }
int Text::FitMax() const { return std::max(FitMin(), std::max(minSize, maxSize)); }

void Image::setFillAmount(float amount) {
    fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

}  // namespace engine::ui
