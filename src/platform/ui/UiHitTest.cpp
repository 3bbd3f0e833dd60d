/*
 * Finds the control under a screen point by replaying the drawing order. Canvases that count as
 * layers are collected and sorted, then tried from the top one down; within a layer the last
 * matching object of the walk is the topmost. That element is traced up through its parents to the
 * control that receives the events. No state is kept between calls.
 */
#include "platform/ui/UiHitTest.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

namespace {

bool IsLayer(const Canvas& c) { return c.isRootCanvas() || c.overrideSorting; }

bool IsLayerRootOtherThan(const SceneObject& obj, const Canvas& layer) {
    const Canvas* c = obj.GetComponent<Canvas>();
    return c && c != &layer && c->enabled() && IsLayer(*c);
}

void Walk(SceneObject& obj, const Canvas& layer, const std::function<void(SceneObject&)>& fn) {
    if (!obj.activeInHierarchy() || obj.pendingDestroy()) return;
    // The walk starts at the layer's own object, so that canvas must pass; a nested layer stops it
    // along with its subtree.
    if (IsLayerRootOtherThan(obj, layer)) return;
    fn(obj);
    for (size_t i = 0; i < obj.childCount(); ++i) Walk(*obj.child(i), layer, fn);
}

bool TakesHits(const SceneObject& obj) {
    if (!obj.GetComponent<RectTransform>()) return false;
    for (const auto& c : obj.components()) {
        if (!c->enabled() || c->life().pendingDestroy) continue;
        if (const auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget)
            return true;
        // An enabled control takes hits even when no graphic beside it is a raycast target.
        if (dynamic_cast<const Selectable*>(c.get())) return true;
    }
    return false;
}

}  // namespace

std::vector<Canvas*> UiCanvasesInOrder() {
    std::vector<Canvas*> out;
    Engine* e = Engine::CurrentOrNull();
    if (!e) return out;
    for (Canvas* c : e->FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && IsLayer(*c)) out.push_back(c);
    // Stable, so canvases with equal sortOrder keep the order they were found in.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void ForEachInDrawOrder(Canvas& layer, const std::function<void(SceneObject&)>& fn) {
    Walk(layer.gameObject(), layer, fn);
}

Selectable* ReceiverFor(SceneObject& obj) {
    for (SceneObject* o = &obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled())
                return s;
    return nullptr;
}

UiHit UiRaycast(Vec2 screenPoint) {
    const std::vector<Canvas*> layers = UiCanvasesInOrder();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        Canvas& layer = **it;
        const Vec2 p = layer.ScreenToCanvas(screenPoint);
        SceneObject* top = nullptr;
        ForEachInDrawOrder(layer, [&](SceneObject& o) {
            if (!TakesHits(o) || !CanvasGroup::AllowsRaycasts(o)) return;
            // Later matches overwrite earlier ones, so a child wins over the parent drawn beneath
            // it.
            if (o.GetComponent<RectTransform>()->canvasRect().Contains(p)) top = &o;
        });
        if (top) return UiHit{top, ReceiverFor(*top), &layer};
    }
    return {};
}

Selectable* UiHitTest(Vec2 screenPoint) {
    Selectable* s = UiRaycast(screenPoint).receiver;
    // A covering control that cannot take input yields null; nothing below it is tried.
    return s && s->CanTakeInput() ? s : nullptr;
}

}  // namespace engine::ui
