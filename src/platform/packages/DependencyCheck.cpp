/*
 * Runs a delayed check and then its continuation on a worker thread owned by the handle. Handle
 * and worker share a State through a shared_ptr, so the handle can be moved while the worker runs.
 * Cancel sets the flag, wakes the delay and waits for the thread; the destructor and move
 * assignment both go through it.
 */
#include <chrono>

#include "platform/packages/AnalyticsClient.h"

namespace engine {

DependencyCheck DependencyCheck::Start(float delaySeconds, std::function<DependencyStatus()> check,
                                       std::function<void(DependencyStatus)> continuation) {
    DependencyCheck handle;
    handle.state_ = std::make_shared<State>();
    // The comparison also turns a negative or NaN delay into no wait.
    const auto delay = std::chrono::duration<double>(delaySeconds > 0.0f ? delaySeconds : 0.0f);
    handle.worker_ = std::thread([state = handle.state_, delay, check = std::move(check),
                                  continuation = std::move(continuation)] {
        auto finish = [&] {
            std::lock_guard lock(state->mutex);
            state->done = true;
            state->wake.notify_all();
        };
        {
            std::unique_lock lock(state->mutex);
            // The predicate is tested before sleeping and after each wake, so a cancel that came
            // first is not missed and a spurious wake does not shorten the delay.
            state->wake.wait_for(lock, delay, [&] { return state->cancelled; });
            if (state->cancelled) {
                state->done = true;
                return;
            }
        }
        const DependencyStatus status = check ? check() : DependencyStatus::UnavailableOther;
        {
            // Past this point a cancel waits for the continuation (the join) instead of dropping
            // it.
            std::lock_guard lock(state->mutex);
            if (state->cancelled) {
                state->done = true;
                return;
            }
        }
        // Called without the mutex held, so the continuation may use done() or Cancel() on its own
        // handle without deadlocking.
        if (continuation) continuation(status);
        finish();
    });
    return handle;
}

DependencyCheck::DependencyCheck(DependencyCheck&& other) noexcept
    : state_(std::move(other.state_)), worker_(std::move(other.worker_)) {}

DependencyCheck& DependencyCheck::operator=(DependencyCheck&& other) noexcept {
    if (this != &other) {
        // The old worker must be finished first: assigning over a joinable std::thread terminates
        // the program.
        Cancel();
        state_ = std::move(other.state_);
        worker_ = std::move(other.worker_);
    }
    return *this;
}

DependencyCheck::~DependencyCheck() { Cancel(); }

bool DependencyCheck::done() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

void DependencyCheck::Wait() {
    if (!worker_.joinable()) return;
    // A continuation that ends its own check cannot join itself; the worker only has its shared
    // state left to touch, so letting it finish on its own is safe.
    if (worker_.get_id() == std::this_thread::get_id()) worker_.detach();
    else worker_.join();
}

void DependencyCheck::Cancel() {
    if (state_) {
        std::lock_guard lock(state_->mutex);
        state_->cancelled = true;
        state_->wake.notify_all();
    }
    Wait();
}

}  // namespace engine
