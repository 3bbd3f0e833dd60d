/*
 * Converts between screen pixels and canvas units, using one screen size shared by all canvases.
 * The scale is worked out on the root canvas, so nested canvases ask upward, and rect() divides
 * the screen by the result. Nothing is cached, so a new screen size or setting takes effect at the
 * next query.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace engine::ui {

namespace {
Vec2 g_screenSize{1280.0f, 720.0f};

bool Usable(float v) { return std::isfinite(v) && v > 0.0f; }
}  // namespace

void Canvas::SetScreenSize(Vec2 pixels) {
    // Refusing bad sizes here keeps the stored size finite and positive, which the ratios and
    // logarithms in scaleFactor() rely on.
    if (!Usable(pixels.x) || !Usable(pixels.y)) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "UI: screen size %g x %g ignored, keeping %g x %g", pixels.x,
                      pixels.y, g_screenSize.x, g_screenSize.y);
        Log::Warning(buf);
        return;
    }
    g_screenSize = pixels;
}

Vec2 Canvas::ScreenSize() { return g_screenSize; }

Canvas* Canvas::Of(const SceneObject& obj) {
    for (const SceneObject* o = &obj; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    const SceneObject* parent = gameObject().parent();
    return !parent || !Of(*parent);
}

Canvas* Canvas::rootCanvas() const {
    // Overwritten at each canvas met on the way up, so the topmost one wins, unlike Of(), which
    // stops at the nearest.
    Canvas* root = const_cast<Canvas*>(this);
    for (const SceneObject* o = gameObject().parent(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->scaleFactor();
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return Usable(constantScaleFactor) ? constantScaleFactor : 1.0f;
    if (!Usable(referenceResolution.x) || !Usable(referenceResolution.y)) return 1.0f;
    const Vec2 screen = g_screenSize;
    if (scaleMode == CanvasScaleMode::Expand) {
        const float f =
            std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
        return Usable(f) ? f : 1.0f;
    }
    // Blending logarithms makes doubling and halving cancel out. A 2560x720 screen on a 1280x720
    // reference gives 1 and 0, so a match of 0.5 yields 2^0.5, about 1.41.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    const float match =
        std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.5f;
    const float f = std::exp2(logW + (logH - logW) * match);
    return Usable(f) ? f : 1.0f;
}

Rect Canvas::rect() const {
    const Vec2 size = g_screenSize / scaleFactor();
    return Rect{0, 0, size.x, size.y};
}

}  // namespace engine::ui
