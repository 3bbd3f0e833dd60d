#pragma once
// Which element is where: the canvases in drawing order, the elements of each in drawing order
// (the renderer walks the same order), and pointer hits against them. Later in the order is on
// top. Only active objects take part; a canvas group that does not block raycasts takes its
// subtree out of hits but not out of drawing.
#include <functional>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Canvas;
class Selectable;

// Active, enabled canvases that draw as layers (root canvases and nested ones with
// overrideSorting), bottom first: by sort order, then hierarchy order (active scene, then the
// objects that survive scene loads).
std::vector<Canvas*> UiCanvasesInOrder();

// Calls fn for every active object of a layer in drawing order: an object before its children,
// children in hierarchy order. Nested layers are left out (they are layers of their own).
void ForEachInDrawOrder(Canvas& layer, const std::function<void(SceneObject&)>& fn);

struct UiHit {
    SceneObject* element = nullptr;  // topmost element that takes hits under the point
    Selectable* receiver = nullptr;  // the control at or above it that gets the pointer events
    Canvas* layer = nullptr;
};

// The topmost element under a screen point and its receiving control (either may be empty: a
// bare image still covers what is below it).
UiHit UiRaycast(Vec2 screenPoint);

// The topmost control under a screen point that can take input, or none (also when something
// non-interactable covers the point).
Selectable* UiHitTest(Vec2 screenPoint);

// The nearest control at or above obj that takes pointer events (enabled, object active).
Selectable* ReceiverFor(SceneObject& obj);

}  // namespace engine::ui
