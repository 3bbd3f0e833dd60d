#pragma once
// Waiting sequences: C++20 coroutines owned by a component.
//
//   engine::Sequence Countdown() {
//       co_await engine::WaitSeconds(1.0f);
//       ...
//   }
//   StartSequence(Countdown());
//
// A sequence runs at once up to its first wait. The engine resumes it after the frame's Update
// when its wait is over; all waits are measured in game time and none resumes while the time
// scale is 0. A sequence ends with its owner's object being destroyed or deactivated, or by
// StopSequence / StopAllSequences.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, Seconds, Frames, Until, Child };

struct SequenceWait {
    WaitKind kind = WaitKind::None;
    double resumeAt = 0.0;        // Seconds: game time
    int64_t resumeFrame = 0;      // Frames: frame number
    std::function<bool()> until;  // Until / Child
};

class Sequence {
public:
    struct promise_type {
        SequenceWait wait;
        bool finished = false;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }  // game logic throws nothing
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Destroy(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return bool(handle_); }

    // co_await on another sequence: it is started under the same owner and the awaiting one
    // continues once it has finished.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Handle of a running sequence, for StopSequence.
struct SequenceId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SequenceId&) const = default;
};

struct WaitAwaiter {
    SequenceWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Resumes on the first frame at which this many seconds of game time have passed.
WaitAwaiter WaitSeconds(float seconds);
// Resumes on the next frame.
WaitAwaiter NextFrame();
// Resumes on the first frame at which the predicate holds (checked once per frame).
WaitAwaiter WaitUntil(std::function<bool()> predicate);

struct Sequence::ChildAwaiter {
    Sequence child;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle parent);
    void await_resume() const noexcept {}
};

inline Sequence::ChildAwaiter Sequence::operator co_await() && {
    return ChildAwaiter{std::move(*this)};
}

}  // namespace engine
