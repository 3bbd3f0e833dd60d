/*
 * Computes rectangles on demand from the anchors and the chain of parents, caching nothing, so a
 * changed field shows in the next query. canvasRect and parentRect call each other up the
 * hierarchy until they reach a root canvas, a parent without a RectTransform or the bare screen,
 * and LayoutRect does the arithmetic at each level.
 */
#include "platform/ui/RectTransform.h"

#include <cstdio>

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace engine::ui {

std::string ToString(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(x %.1f, y %.1f, w %.1f, h %.1f)", r.x, r.y, r.width, r.height);
    return buf;
}

Rect LayoutRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta,
                Vec2 anchoredPosition) {
    const Vec2 lo = parent.min() + anchorMin * parent.size();
    const Vec2 hi = parent.min() + anchorMax * parent.size();
    const Vec2 size = (hi - lo) + sizeDelta;
    // Across a parent from 0 to 400, anchors 0.25 and 0.75 span 100 to 300. With sizeDelta 20,
    // pivot 0.5 and offset 10, the size is 220, the reference 200 and the pivot 210, so the
    // element runs from 100 to 320.
    const Vec2 reference = lo + (hi - lo) * pivot;
    const Vec2 pivotAt = reference + anchoredPosition;
    const Vec2 origin = pivotAt - size * pivot;
    return Rect{origin.x, origin.y, size.x, size.y};
}

Canvas* RectTransform::canvas() const { return Canvas::Of(gameObject()); }

Rect RectTransform::parentRect() const {
    const SceneObject* parent = gameObject().parent();
    if (parent)
        if (const auto* prt = parent->GetComponent<RectTransform>()) return prt->canvasRect();
    if (parent)
        if (const Canvas* c = Canvas::Of(*parent)) return c->rect();
    // Outside any canvas: lay out against the bare screen.
    const Vec2 screen = Canvas::ScreenSize();
    return Rect{0, 0, screen.x, screen.y};
}

Rect RectTransform::canvasRect() const {
    // A root canvas takes its rectangle from the canvas itself, so its anchors and offsets are
    // ignored and the climb ends here.
    if (const auto* own = gameObject().GetComponent<Canvas>(); own && own->isRootCanvas())
        return own->rect();
    return LayoutRect(parentRect(), anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition);
}

Vec2 RectTransform::pivotPoint() const {
    const Rect r = canvasRect();
    return r.min() + r.size() * pivot;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::Pin(Vec2 anchor, Vec2 size, Vec2 position) {
    anchorMin = anchor;
    anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::SetSize(Vec2 size) {
    const Rect p = parentRect();
    // Depends on the parent's present size: 300 wide in a stretched 400 gives -100, and the
    // element still stretches if the parent grows later.
    sizeDelta = size - (anchorMax - anchorMin) * p.size();
}

}  // namespace engine::ui
