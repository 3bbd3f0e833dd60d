/*
 * Keeps a number fitted to a range and mirrors it in the fill visuals. Direct, normalised and
 * pointer input all end in Apply, which fits the value, redraws and then raises the event. Range
 * and whole-number changes go through SetRange instead, which re-fits the value already held.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

void Slider::Awake() { UpdateVisuals(); }

float Slider::normalizedValue() const {
    if (max_ <= min_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

// Rounds first and clamps after, so rounding cannot leave the range: with whole numbers in 0.5 to
// 3.7 the limits become 1 and 3, and 3.6 rounds to 4, then clamps to 3.
float Slider::Fit(float v) const {
    float lo = min_, hi = max_;
    if (whole_) {
        // Whole numbers that lie inside the range; a range with none collapses onto its low end.
        lo = std::ceil(min_);
        hi = std::floor(max_);
        if (hi < lo) hi = lo;
        v = std::round(v);
    }
    return std::clamp(v, lo, hi);
}

void Slider::Apply(float v, bool notify) {
    if (std::isnan(v)) {
        Log::Warning("UI: slider \"" + gameObject().Path() +
                     "\" ignored a value that is not a number");
        return;
    }
    const float fitted = Fit(v);
    // Compares after fitting, so pushing further past an end that is already reached raises no
    // event.
    if (fitted == value_) return;
    value_ = fitted;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return Apply(t, true);
    SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetRange(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max)) {
        Log::Warning("UI: slider \"" + gameObject().Path() +
                     "\" refused a range that is not finite");
        return;
    }
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    const float before = value_;
    value_ = Fit(value_);
    // Redraws even when the value stays, because its share of the range may differ: 5 is half of 0
    // to 10 but a quarter of 0 to 20.
    UpdateVisuals();
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetWholeNumbers(bool whole) {
    whole_ = whole;
    // Setting the same range again re-fits the value: 2.6 in 0 to 10 becomes 3 and raises the
    // event.
    SetRange(min_, max_);
}

// Writes anchors on the sliding axis only; the other axis keeps its layout. At 0.25, RightToLeft
// spans 0.75 to 1.
void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (Image* img = fillImage.get()) img->setFillAmount(t);
    if (RectTransform* rt = fillRect.get()) {
        switch (direction) {
            case SliderDirection::LeftToRight:
                rt->anchorMin.x = 0;
                rt->anchorMax.x = t;
                break;
            case SliderDirection::RightToLeft:
                rt->anchorMin.x = 1 - t;
                rt->anchorMax.x = 1;
                break;
            case SliderDirection::BottomToTop:
                rt->anchorMin.y = 0;
                rt->anchorMax.y = t;
                break;
            case SliderDirection::TopToBottom:
                rt->anchorMin.y = 1 - t;
                rt->anchorMax.y = 1;
                break;
        }
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    if (!CanTakeInput()) return;
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    // The rectangle and the pointer must both be in canvas units. With a left edge at 100 and a
    // width of 200, a pointer at 150 gives 0.25, or 0.75 for RightToLeft. Positions outside the
    // rectangle are clamped by SetNormalizedValue.
    const Rect r = rt->canvasRect();
    const Vec2 p = ToCanvas(screen);
    float t = 0.0f;
    switch (direction) {
        case SliderDirection::LeftToRight: t = r.width > 0 ? (p.x - r.x) / r.width : 0; break;
        case SliderDirection::RightToLeft: t = r.width > 0 ? 1 - (p.x - r.x) / r.width : 0; break;
        case SliderDirection::BottomToTop: t = r.height > 0 ? (p.y - r.y) / r.height : 0; break;
        case SliderDirection::TopToBottom: t = r.height > 0 ? 1 - (p.y - r.y) / r.height : 0; break;
    }
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e.position); }

}  // namespace engine::ui
