#pragma once
// A canvas: the root of a tree of UI elements drawn over the 3D view. Canvases are drawn and hit
// in sort order (higher on top; equal orders in hierarchy order). Its size in canvas units is
// the screen size divided by its scale factor, so a layout authored for the reference
// resolution keeps its proportions on any screen.
#include "platform/runtime/Component.h"
#include "platform/ui/UiTypes.h"

namespace engine::ui {

// ScaleWithScreenSize blends the width and height ratios (matchWidthOrHeight); Expand takes the
// smaller ratio, so the canvas is at least the reference size in both directions and a layout
// made for the reference rectangle fits any window shape.
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize, Expand };

class Canvas : public Component {
public:
    int sortOrder = 0;
    // A canvas inside another one is laid out like any element; with overrideSorting it is also
    // drawn and hit as a canvas of its own with its sortOrder (pop-up lists use this).
    bool overrideSorting = false;

    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280.0f, 720.0f};
    // 0 matches the width, 1 the height, in between a log-scale blend of both.
    float matchWidthOrHeight = 0.5f;
    // Used as is in ConstantPixelSize mode.
    float constantScaleFactor = 1.0f;

    // The size of the screen in pixels, set by the renderer (and tests). One screen for all
    // canvases; 1280x720 until told otherwise.
    static void SetScreenSize(Vec2 pixels);
    static Vec2 ScreenSize();

    // True unless another canvas sits above this one in the hierarchy.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Pixels per canvas unit (the root canvas's factor for a nested canvas); always > 0.
    float scaleFactor() const;
    // The full canvas rectangle in canvas units (origin 0,0).
    Rect rect() const;

    Vec2 ScreenToCanvas(Vec2 screenPoint) const { return screenPoint / scaleFactor(); }
    Vec2 CanvasToScreen(Vec2 canvasPoint) const { return canvasPoint * scaleFactor(); }

    // The canvas an object belongs to: nearest Canvas at or above it.
    static Canvas* Of(const SceneObject& obj);
};

}  // namespace engine::ui
