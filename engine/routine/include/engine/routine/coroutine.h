#pragma once
/// A C++20 coroutine that is a Routine, for routines that read better as a loop:
///
///     engine::Coroutine playerMove(JoyStick& self) {
///         for (;;) { self.step(); co_yield engine::Wait::nextFrame(); }
///     }
///     engine::startRoutine(*this, playerMove(*this), "PlayerMove");
///
/// `co_yield` (or `co_await`) a Wait; `co_yield nullptr` waits one frame; `co_yield` another
/// Coroutine runs it nested and resumes when it finishes. The body does not run until the first
/// step. Pass what the body needs as parameters (copied into the frame): a lambda's captures are
/// not kept alive by the coroutine it returns. An exception escaping the body is rethrown from
/// step() (the scheduler logs it and ends the routine).

#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <utility>

#include "engine/routine/routine.h"

namespace engine {

class Coroutine final : public Routine {
  public:
    struct promise_type {
        Wait wait = Wait::nextFrame();
        std::exception_ptr error;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always yield_value(Wait w) {
            wait = std::move(w);
            return {};
        }
        std::suspend_always yield_value(std::nullptr_t) { return yield_value(Wait::nextFrame()); }
        std::suspend_always yield_value(Coroutine&& nested) {
            return yield_value(Wait::routine(std::make_unique<Coroutine>(std::move(nested))));
        }
        std::suspend_always await_transform(Wait w) { return yield_value(std::move(w)); }
    };

    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Coroutine() override { destroy(); }

    bool step() override {
        if (!handle_ || handle_.done()) return false;
        handle_.resume();
        if (auto error = std::exchange(handle_.promise().error, nullptr)) {
            std::rethrow_exception(error);
        }
        return !handle_.done();
    }
    const Wait* current() const override { return handle_ ? &handle_.promise().wait : nullptr; }
    bool done() const { return !handle_ || handle_.done(); }

  private:
    explicit Coroutine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
