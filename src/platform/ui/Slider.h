#pragma once
// A value between a minimum and a maximum (volume, gauges, stat bars). The value always lies in
// the range; whole-number sliders hold whole numbers.
#include "platform/runtime/Ref.h"
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class Image;
class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    Event<float> onValueChanged;  // the new value, raised only when it changes
    SliderDirection direction = SliderDirection::LeftToRight;
    // Optional visuals kept in step with the value: a filled image's fill amount follows the
    // normalised value, and a fill rectangle's far anchor moves along the slider.
    Ref<Image> fillImage;
    Ref<RectTransform> fillRect;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    float value() const { return value_; }
    // 0 at the minimum, 1 at the maximum (0 when the range is empty).
    float normalizedValue() const;

    // Changing the range or the whole-number rule re-fits the value (raising the event when that
    // moves it). A reversed range is taken in order; non-finite bounds are refused.
    void SetRange(float min, float max);
    void SetWholeNumbers(bool whole);
    // Clamps (and rounds for whole numbers); NaN is refused and changes nothing.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float t);

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void Awake() override;

private:
    float Fit(float v) const;
    void Apply(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 screen);

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
    float value_ = 0.0f;
};

}  // namespace engine::ui
