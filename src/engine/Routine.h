// Timed routines: a component's coroutine that waits a number of seconds (or one frame) and then goes on.
//
//   Routine Hearts() {
//       for (auto* piece : pieces) { ShowHeart(piece); co_await WaitForSeconds{0.12f}; }
//   }
//   StartRoutine(Hearts());
//
// The engine resumes it after the components' per-frame step once enough frame time has passed. A routine
// belongs to the component that started it and is dropped, mid-wait, when that component is destroyed.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace dogbed {

struct WaitForSeconds {
    float seconds = 0;
};
// Resumes in the next frame.
struct NextFrame {};

class Routine {
  public:
    struct promise_type {
        float waitSeconds = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Started routines run at once up to their first wait, as the caller expects.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(WaitForSeconds wait) {
            waitSeconds = wait.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            waitSeconds = 0;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Runs to the next wait; returns the exception that escaped the routine, if one did.
    std::exception_ptr Resume() {
        handle_.resume();
        return std::exchange(handle_.promise().error, nullptr);
    }
    float waitSeconds() const { return handle_.promise().waitSeconds; }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace dogbed
