#pragma once
/// Timed sequences: C++20 coroutines owned by a component and resumed by the frame loop.
///
///     engine::Sequence Blink(Ref<GameObject> lamp) {
///         for (;;) { lamp->set_active(!lamp->active_self()); co_await engine::wait_seconds(0.5); }
///     }
///
/// Every wait names its clock: `wait_seconds` (game clock, 0 = next frame), `wait_realtime`,
/// `next_frame`. A sequence runs at once up to its first wait when started.

#include "engine/core/coroutine.hpp"
#include <cstdint>
#include <utility>

namespace engine {

/// What a suspended sequence is waiting for.
struct Wait {
    enum class Clock { next_frame, game, real };
    Clock clock = Clock::next_frame;
    double seconds = 0.0;
};

class Sequence {
public:
    struct promise_type {
        Wait wait;
        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine to whoever runs it.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

/// The awaitable behind the three waits.
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time; stretches with the speed factor. 0 or less means the next frame.
inline WaitAwaiter wait_seconds(double seconds) {
    if (seconds <= 0.0) return {Wait{Wait::Clock::next_frame, 0.0}};
    return {Wait{Wait::Clock::game, seconds}};
}
/// Waits `seconds` of real time, whatever the speed factor.
inline WaitAwaiter wait_realtime(double seconds) { return {Wait{Wait::Clock::real, seconds}}; }
/// Resumes in the next frame.
inline WaitAwaiter next_frame() { return {Wait{Wait::Clock::next_frame, 0.0}}; }

using SequenceId = std::uint64_t;

}  // namespace engine
