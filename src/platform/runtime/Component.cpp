/*
 * Passes a component's requests on to the current engine: enable changes become callbacks,
 * sequences go to the scheduler, and timed calls are filed under this component and a key. Apart
 * from setEnabled, these calls need a current engine.
 */
#include "platform/runtime/Component.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/SequenceScheduler.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !life_.pendingDestroy;
}

// Before Awake, without an engine or under an inactive object only the flag changes; OnEnable then
// follows when the engine wakes the object, if the flag is still on.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Engine* e = Engine::CurrentOrNull();
    if (!e || !life_.awoken || !owner_->activeInHierarchy()) return;
    if (on) e->DeliverEnable(*this);
    else e->DeliverDisable(*this);
}

SequenceId Component::StartSequence(Sequence sequence) {
    return Engine::Current().sequences().Start(*this, std::move(sequence));
}

void Component::StopSequence(SequenceId id) { Engine::Current().sequences().Stop(id); }
void Component::StopAllSequences() { Engine::Current().sequences().StopAll(*this); }

void Component::ScheduleCall(std::string key, std::function<void()> fn, float delay,
                             float interval) {
    // The delay counts from Time::time(), which inside a fixed step is the fixed clock.
    Engine::Current().timedCalls().Schedule(this, std::move(key), std::move(fn),
                                            Time::time() + double(delay), interval);
}

void Component::CancelCalls(const std::string& key) {
    Engine::Current().timedCalls().Cancel(this, &key);
}

bool Component::HasCalls(const std::string& key) const {
    return Engine::Current().timedCalls().Has(this, key);
}

void Component::CancelInvoke() { Engine::Current().timedCalls().Cancel(this, nullptr); }

}  // namespace engine
