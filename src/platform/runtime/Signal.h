#pragma once
// A game event that a lower layer raises and higher layers subscribe to, so the lower one never
// names its listeners. A subscription belongs to an owner (a component, a scene object): once
// the owner is destroyed it is never called again, whether or not it unsubscribed, and it is
// dropped at the next Raise or Subscribe. One subscription per owner; subscribing again replaces
// the handler in place. Subscribers are called in the order of their rank (lowest first), then
// of subscribing, so a design that fixes who is told first keeps that order whoever subscribes
// first.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/runtime/Ref.h"

namespace engine {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(const Lifetime& owner, Handler fn, int rank = 0) {
        Prune();
        for (auto& s : slots_) {
            if (s->key == &owner && !s->owner.expired()) {
                s->fn = std::move(fn);
                return;
            }
        }
        auto slot = std::make_shared<Slot>();
        slot->key = &owner;
        slot->owner = owner.LifeHandle();
        slot->fn = std::move(fn);
        slot->rank = rank;
        auto at = slots_.end();
        while (at != slots_.begin() && (*(at - 1))->rank > rank) --at;
        slots_.insert(at, std::move(slot));
    }

    void Unsubscribe(const Lifetime& owner) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->key != &owner) continue;
            (*it)->live = false;
            slots_.erase(it);
            return;
        }
    }

    // Tells every live subscriber present when the call starts; one unsubscribed or destroyed
    // during the call is skipped if it has not run yet.
    void Raise(Args... args) { RaiseRanks(kAllRanks, kAllRanks, args...); }
    // Only the subscribers of ranks first..last (for a sender that does something between two
    // receivers).
    void RaiseRanks(int first, int last, Args... args) {
        Prune();
        if (slots_.empty()) return;
        const std::vector<std::shared_ptr<Slot>> snapshot = slots_;
        for (const auto& s : snapshot) {
            if (first != kAllRanks && (s->rank < first || s->rank > last)) continue;
            if (s->live && !s->owner.expired() && s->fn) s->fn(args...);
        }
    }

    size_t SubscriberCount() const {
        size_t n = 0;
        for (const auto& s : slots_) n += s->owner.expired() ? 0 : 1;
        return n;
    }

private:
    static constexpr int kAllRanks = -2147483647 - 1;
    struct Slot {
        const Lifetime* key = nullptr;
        std::weak_ptr<LifeToken> owner;
        Handler fn;
        int rank = 0;
        bool live = true;
    };
    void Prune() {
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) {
            if (!s->owner.expired()) return false;
            s->live = false;
            return true;
        });
    }
    std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace engine
