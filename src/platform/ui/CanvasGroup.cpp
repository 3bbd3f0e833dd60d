/*
 * Folds the groups from an object up to its topmost ancestor into one answer. ForEachGroup skips
 * disabled and dying groups, and the callback's return value decides whether the walk goes on.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"

namespace engine::ui {

namespace {
template <class Fn>
void ForEachGroup(const SceneObject& obj, Fn&& fn) {
    for (const SceneObject* o = &obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get());
                g && g->enabled() && !c->life().pendingDestroy)
                if (!fn(*g)) return;
}
}  // namespace

float CanvasGroup::AlphaFor(const SceneObject& obj) {
    float a = 1.0f;
    ForEachGroup(obj, [&](const CanvasGroup& g) {
        // A non-finite alpha counts as opaque, so it cannot spoil the product.
        a *= std::isfinite(g.alpha) ? std::clamp(g.alpha, 0.0f, 1.0f) : 1.0f;
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& obj) {
    bool ok = true;
    // The assignment is also the return value: the first refusal ends the walk and stays in ok.
    ForEachGroup(obj, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& obj) {
    bool ok = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

}  // namespace engine::ui
