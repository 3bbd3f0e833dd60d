/*
 * Runs coroutine sequences and delayed calls until their wait or due time is over. Start steps a
 * new sequence at once and each later Resume steps those that are ready, both through Step, which
 * hands ended ones to Finish. Ended or stopped entries are only marked cancelled and erased after
 * a pass, because bodies and callbacks may start or stop others while a loop runs.
 */
#include "platform/runtime/SequenceScheduler.h"

#include <algorithm>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace engine {

SequenceScheduler::~SequenceScheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

SequenceId SequenceScheduler::Start(Component& owner, Sequence sequence,
                                    std::shared_ptr<bool> done) {
    if (!sequence.Valid()) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Warning("SEQUENCE: cannot start a sequence on inactive object " +
                     owner.gameObject().name());
        // Whoever polls done must not wait forever for a sequence that never ran.
        if (done) *done = true;
        return {};
    }
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->owner = Ref<Component>(&owner);
    e->handle = sequence.Release();
    e->done = std::move(done);
    // The Entry lives on the heap, so ref stays valid when the body starts further sequences and
    // entries_ reallocates.
    Entry& ref = *e;
    const SequenceId id{ref.id};
    entries_.push_back(std::move(e));
    Step(ref);  // runs at once up to its first wait
    return id;
}

void SequenceScheduler::Step(Entry& e) {
    Component* saved = current_;
    current_ = e.owner.get();
    e.running = true;
    ++depth_;
    e.handle.promise().wait = {};
    e.handle.resume();
    --depth_;
    e.running = false;
    current_ = saved;
    // A Stop during the step only sets cancelled, since a coroutine must not be destroyed while it
    // runs; its frame is freed here, once it has suspended.
    if (e.handle.promise().finished || e.cancelled) Finish(e);
}

void SequenceScheduler::Finish(Entry& e) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
    // Set after a normal end too: it marks the entry as over for the loops that skip it and for
    // Compact.
    e.cancelled = true;
    if (e.done) *e.done = true;
}

void SequenceScheduler::Stop(SequenceId id) {
    for (auto& e : entries_) {
        if (e->id != id.value || e->cancelled) continue;
        if (e->running) e->cancelled = true;  // destroyed once it suspends
        else Finish(*e);
    }
}

void SequenceScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_) {
        if (e->cancelled || e->owner.get() != &owner) continue;
        if (e->running) e->cancelled = true;
        else Finish(*e);
    }
}

bool SequenceScheduler::Ready(const Entry& e, double now, int64_t frame) const {
    const SequenceWait& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::None: return true;
        // The tolerance absorbs rounding: a wait due at 0.1 + 0.2 = 0.30000000000000004 is over at
        // now = 0.3.
        case WaitKind::Seconds: return now >= w.resumeAt - 1e-9;
        case WaitKind::Frames: return frame >= w.resumeFrame;
        case WaitKind::Until:
        case WaitKind::Child: return !w.until || w.until();
    }
    return true;
}

void SequenceScheduler::Resume(double now, int64_t frame) {
    // Sequences started during this pass lie past n; they have run their first step and wait for
    // the next Resume.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.cancelled || e.running) continue;
        if (!e.owner) {  // owner destroyed without telling us
            Finish(e);
            continue;
        }
        if (Ready(e, now, frame)) Step(e);
    }
    // When called from inside a step, an outer loop may still be indexing entries_, so nothing is
    // erased then.
    if (depth_ == 0) Compact();
}

void SequenceScheduler::Compact() {
    std::erase_if(entries_,
                  [](const std::unique_ptr<Entry>& e) { return e->cancelled && !e->running; });
}

size_t SequenceScheduler::RunningCount() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [](const std::unique_ptr<Entry>& e) { return !e->cancelled; }));
}

void TimedCalls::Schedule(Component* owner, std::string key, std::function<void()> fn, double dueAt,
                          float interval) {
    auto c = std::make_unique<Call>();
    c->owner = Ref<Component>(owner);
    // Tells a call that never had an owner, which Run still makes, from one whose owner is gone.
    c->owned = owner != nullptr;
    c->key = std::move(key);
    c->fn = std::move(fn);
    c->dueAt = dueAt;
    c->interval = interval;
    calls_.push_back(std::move(c));
}

void TimedCalls::Cancel(const Component* owner, const std::string* key) {
    for (auto& c : calls_)
        if (c->owned && c->owner.get() == owner && (!key || c->key == *key)) c->cancelled = true;
}

bool TimedCalls::Has(const Component* owner, const std::string& key) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const std::unique_ptr<Call>& c) {
        return !c->cancelled && c->owned && c->owner.get() == owner && c->key == key;
    });
}

void TimedCalls::Run(double now) {
    const size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        Call& c = *calls_[i];
        if (c.cancelled) continue;
        if (c.owned && !c.owner) {
            c.cancelled = true;  // owner destroyed: the call ends with it
            continue;
        }
        if (now < c.dueAt - 1e-9) continue;
        // Counts from the due time, not from now, so lateness does not add up. Due 1.0, interval
        // 0.5, now 2.2: fires once, leaves 1.5, and fires again in the next Run.
        if (c.interval > 0) c.dueAt += c.interval;
        else c.cancelled = true;
        auto fn = c.fn;  // the call may schedule or cancel others
        fn();
    }
    std::erase_if(calls_, [](const std::unique_ptr<Call>& c) { return c->cancelled; });
}

size_t TimedCalls::Count() const {
    return size_t(std::count_if(calls_.begin(), calls_.end(),
                                [](const std::unique_ptr<Call>& c) { return !c->cancelled; }));
}

}  // namespace engine
