/*
 * Builds the wait records that suspended coroutines leave in their promise. Deadlines are fixed
 * when WaitSeconds or NextFrame is called, not when the result is awaited.
 */
#include "platform/runtime/Sequence.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SequenceScheduler.h"

namespace engine {

WaitAwaiter WaitSeconds(float seconds) {
    SequenceWait w;
    w.kind = WaitKind::Seconds;
    w.resumeAt = Time::time() + double(seconds);
    return {std::move(w)};
}

WaitAwaiter NextFrame() {
    SequenceWait w;
    w.kind = WaitKind::Frames;
    w.resumeFrame = Time::frameCount() + 1;
    return {std::move(w)};
}

WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    SequenceWait w;
    w.kind = WaitKind::Until;
    w.until = std::move(predicate);
    return {std::move(w)};
}

void Sequence::ChildAwaiter::await_suspend(Sequence::Handle parent) {
    auto& scheduler = Engine::Current().sequences();
    SequenceWait w;
    w.kind = WaitKind::Child;
    if (Component* owner = scheduler.CurrentOwner()) {
        // The flag is shared by the scheduler and the parent's predicate, so it stays valid
        // whichever lets go first.
        auto done = std::make_shared<bool>(false);
        scheduler.Start(*owner, std::move(child), done);
        w.until = [done] { return *done; };
    } else {
        // With no owner to run under, the child is not started, and the parent's wait is already
        // satisfied.
        Log::Warning("SEQUENCE: a sequence awaited another outside a running sequence");
        w.until = [] { return true; };
    }
    parent.promise().wait = std::move(w);
}

}  // namespace engine
