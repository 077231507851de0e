#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace pelita {

/// Game time in integer microseconds: summing float frame times would make a wait end a frame late.
using Ticks = std::int64_t;
constexpr Ticks kTicksPerSecond = 1'000'000;

inline Ticks secondsToTicks(double seconds) {
    return static_cast<Ticks>(seconds * static_cast<double>(kTicksPerSecond) + (seconds >= 0 ? 0.5 : -0.5));
}

/// A timed routine: a coroutine that runs at once, inside the hook that starts it, up to its
/// first `co_await wait(s)`, and resumes on the frame loop once s game seconds have passed.
/// The World owns it from `Script::startRoutine` on and destroys it with its script's object.
class Routine {
public:
    struct promise_type {
        Ticks waitTicks = 0;
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// `co_await wait(1.5)` inside a Routine: resume 1.5 game seconds later (never in the same frame).
struct Wait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitTicks = secondsToTicks(seconds); }
    void await_resume() const noexcept {}
};

inline Wait wait(double seconds) { return Wait{seconds}; }

}  // namespace pelita
