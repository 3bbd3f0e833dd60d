/*
 * Holds a follower at its racer's position plus an offset late in each frame, and destroys it once
 * the racer reference is empty. Both Create functions instantiate a template, reuse the component
 * found on it or add one, bind the racer and then run LateUpdate by hand.
 */
#include "kit/RaceFollowers.h"

#include <atomic>

#include "platform/ui/Text.h"

namespace Kestrix {

namespace {
// Relaxed ordering is enough, since the flag stands alone and publishes no other data.
std::atomic<bool> g_following{true};
}  // namespace

void FollowRacer::SetFollowing(bool on) { g_following.store(on, std::memory_order_relaxed); }

bool FollowRacer::following() { return g_following.load(std::memory_order_relaxed); }

void FollowRacer::LateUpdate() {
    engine::SceneObject* r = racer.get();
    if (!r) {
        engine::Object::Destroy(&gameObject());
        return;
    }
    if (following()) transform().setPosition(r->transform().position() + offset);
}

RacerLabel& RacerLabel::Create(const engine::ObjectTemplate& tmpl, engine::SceneObject& racer,
                               const std::string& name) {
    engine::SceneObject& obj = engine::Object::Instantiate(tmpl, racer.transform().position());
    RacerLabel* label = obj.GetComponent<RacerLabel>();
    if (!label) label = &obj.AddComponent<RacerLabel>();
    label->racer = engine::Ref<engine::SceneObject>(&racer);
    label->text = name;
    if (auto* t = obj.GetComponentInChildren<engine::ui::Text>(true)) t->text = label->text;
    // Instantiation leaves the label at the racer's own position; this call applies the offset at
    // once instead of at the next late update.
    label->LateUpdate();
    return *label;
}

RacerMarker& RacerMarker::Create(const engine::ObjectTemplate& tmpl, engine::SceneObject& racer) {
    engine::SceneObject& obj = engine::Object::Instantiate(tmpl, racer.transform().position());
    RacerMarker* marker = obj.GetComponent<RacerMarker>();
    if (!marker) marker = &obj.AddComponent<RacerMarker>();
    marker->racer = engine::Ref<engine::SceneObject>(&racer);
    marker->LateUpdate();
    return *marker;
}

}  // namespace Kestrix
