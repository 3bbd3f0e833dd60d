/*
 * Scrolls by shifting the content's anchoredPosition and pulling it back over the view. Drags and
 * SetNormalizedPosition both pass through ScrollBy, which moves the enabled axes, applies the
 * bounds and raises onValueChanged if the normalized position differs afterwards.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Extra offset along one axis that brings the content [cMin, cMax] back over the view
// [vMin, vMax]; content that fits is held at the view's start (alignAtMax: top edge).
float Correction(float cMin, float cMax, float vMin, float vMax, bool alignAtMax) {
    // For a view from 0 to 100, content at 20 to 220 leaves a gap at the start and gets -20;
    // content at -150 to 50 leaves one at the end and gets +50.
    const float c = cMax - cMin, v = vMax - vMin;
    if (c <= v) return alignAtMax ? vMax - cMax : vMin - cMin;
    if (cMin > vMin) return vMin - cMin;
    if (cMax < vMax) return vMax - cMax;
    return 0.0f;
}
}  // namespace

void ScrollRect::KeepInBounds() {
    RectTransform* c = content.get();
    const RectTransform* view = rectTransform();
    if (!c || !view) return;
    const Rect cr = c->canvasRect(), vr = view->canvasRect();
    // The offset moves the rectangle one for one in canvas units, so the correction can be added
    // to it directly.
    c->anchoredPosition.x += Correction(cr.x, cr.x + cr.width, vr.x, vr.x + vr.width, false);
    c->anchoredPosition.y += Correction(cr.y, cr.y + cr.height, vr.y, vr.y + vr.height, true);
}

void ScrollRect::ScrollBy(Vec2 d) {
    RectTransform* c = content.get();
    if (!c || !std::isfinite(d.x) || !std::isfinite(d.y)) return;
    const Vec2 before = normalizedPosition();
    if (horizontal) c->anchoredPosition.x += d.x;
    if (vertical) c->anchoredPosition.y += d.y;
    KeepInBounds();
    const Vec2 after = normalizedPosition();
    // Content that fits the view on both axes stays at (0, 0), so dragging it raises nothing.
    if (after != before) onValueChanged.Invoke(after);
}

Vec2 ScrollRect::normalizedPosition() const {
    const RectTransform* c = content.get();
    const RectTransform* view = rectTransform();
    if (!c || !view) return {0, 0};
    const Rect cr = c->canvasRect(), vr = view->canvasRect();
    const float spareX = cr.width - vr.width, spareY = cr.height - vr.height;
    // 0 is the left or bottom end of the content. Content 300 wide in a view of 100 has 200 to
    // spare, so with its left edge 50 before the view's the result is 0.25.
    const float x = spareX > 0 ? (vr.x - cr.x) / spareX : 0.0f;
    const float y = spareY > 0 ? (vr.y - cr.y) / spareY : 0.0f;
    return {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    RectTransform* c = content.get();
    const RectTransform* view = rectTransform();
    if (!c || !view || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const Rect cr = c->canvasRect(), vr = view->canvasRect();
    const float spareX = cr.width - vr.width, spareY = cr.height - vr.height;
    Vec2 d{0, 0};
    // The inverse of normalizedPosition, as a distance from where the content is now: 0.25 of a
    // spare 200 puts its edge 50 before the view's. ScrollBy then ignores an axis that is switched
    // off.
    if (spareX > 0) d.x = (vr.x - std::clamp(p.x, 0.0f, 1.0f) * spareX) - cr.x;
    if (spareY > 0) d.y = (vr.y - std::clamp(p.y, 0.0f, 1.0f) * spareY) - cr.y;
    ScrollBy(d);
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!CanTakeInput()) return;
    ScrollBy(ToCanvas(e.delta));
}

}  // namespace engine::ui
