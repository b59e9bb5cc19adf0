#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for.
struct Wait {
    enum class Kind { None, NextFrame, ScaledSeconds, RealSeconds, Until };
    Kind kind = Kind::None;
    double seconds = 0;
    std::function<bool()> condition;
};

// A resumable routine owned by a component: a C++20 coroutine that returns
// `Routine` and suspends with `co_await` on one of the waits below.
//
//   Routine GameControll::WaitRestart() {
//       co_await waitSeconds(3);
//       Respawn();
//   }
//   startRoutine(WaitRestart());
//
// Its first step runs inside startRoutine, in the calling frame. Waits resume
// after the per-frame steps of a later frame (see the frame order in
// docs/architecture.md). A routine ends when it returns, when it is stopped,
// when its entity is switched off or destroyed, or when its scene unloads.
class Routine {
public:
    struct promise_type {
        Wait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The awaitable behind every wait: it only records what the routine waits for;
// the scheduler files the routine when control comes back to it.
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) { handle.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time (a time scale of 0 holds it).
inline WaitAwaiter waitSeconds(double seconds) { return {Wait{Wait::Kind::ScaledSeconds, seconds, {}}}; }
// Waits `seconds` of real time, whatever the time scale.
inline WaitAwaiter waitRealSeconds(double seconds) { return {Wait{Wait::Kind::RealSeconds, seconds, {}}}; }
// Waits until the next frame.
inline WaitAwaiter waitNextFrame() { return {Wait{Wait::Kind::NextFrame, 0, {}}}; }
// Checks `condition` once a frame, from the next frame on, and resumes when it holds.
// With g++ 12, a condition that captures an object with a destructor (a
// shared_ptr, say) must not be built inside the co_await expression itself:
// that compiler destroys such a temporary twice. Build the wait first:
//   auto wait = waitUntil([done] { return *done; });
//   co_await wait;
inline WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {Wait{Wait::Kind::Until, 0, std::move(condition)}};
}

// Identifies a started routine so that it can be stopped; 0 is none.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace engine
