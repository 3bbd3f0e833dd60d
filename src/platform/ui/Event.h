#pragma once
// The event a UI control raises (a click, a value change, the end of an edit). Scene builders
// bind listeners; screens rewire them at run time, so listeners may add, remove or clear
// listeners (and raise events) from inside a listener.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {

using ListenerId = std::uint64_t;  // 0 is never handed out

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    ListenerId AddListener(Listener fn) {
        if (!fn) return 0;
        auto slot = std::make_shared<Slot>();
        slot->id = ++lastId_;
        slot->fn = std::move(fn);
        slots_.push_back(std::move(slot));
        return lastId_;
    }

    // Returns false when no listener has that id (already removed, or never added here).
    bool RemoveListener(ListenerId id) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id != id) continue;
            (*it)->live = false;
            slots_.erase(it);
            return true;
        }
        return false;
    }

    void RemoveAllListeners() {
        for (auto& s : slots_) s->live = false;
        slots_.clear();
    }

    size_t ListenerCount() const { return slots_.size(); }

    // Calls the listeners present when the call starts, in the order they were added. One removed
    // during the call is skipped if it has not run yet; one added during the call waits for the
    // next Invoke. The snapshot keeps each listener alive while it runs, even when it clears this
    // event or its owner's object is torn down from inside the listener.
    void Invoke(Args... args) const {
        if (slots_.empty()) return;
        const std::vector<std::shared_ptr<Slot>> snapshot = slots_;
        for (const auto& s : snapshot)
            if (s->live) s->fn(args...);
    }

private:
    struct Slot {
        ListenerId id = 0;
        bool live = true;
        Listener fn;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    ListenerId lastId_ = 0;
};

}  // namespace engine::ui
