#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/routines/Wait.h"

namespace engine {

class Behaviour;

namespace detail {
/// The scheduler's record of one started routine.
struct RoutineState {
    std::coroutine_handle<> handle;
    Behaviour* owner = nullptr;
    Wait wait;
    double until = 0;
    int waitFrame = 0;
    unsigned long long waitPass = 0;
    bool done = false, running = false, stopRequested = false;
    std::exception_ptr error;
    std::vector<std::weak_ptr<RoutineState>> waiters;
    std::weak_ptr<RoutineState> self;
    std::size_t ownerSlot = 0;
};
} // namespace detail

/// A started routine, watched weakly: it can be awaited, asked whether it is done and stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
    /// True once the routine ended, was stopped, or never started.
    [[nodiscard]] bool isDone() const {
        auto s = state_.lock();
        return !s || s->done;
    }
    [[nodiscard]] const std::weak_ptr<detail::RoutineState>& state() const { return state_; }

private:
    std::weak_ptr<detail::RoutineState> state_;
};

/// The return type of a routine: a C++20 coroutine that `co_await`s waits.
///     engine::Routine Blink() { while (true) { Toggle(); co_await engine::WaitForSeconds(0.5f); } }
///     StartRoutine(Blink());
/// It runs on its behaviour from `Behaviour::StartRoutine`, synchronously up to its first wait.
/// `co_await` another `Routine` starts it on the same behaviour and waits for it to end.
/// Parameters are copied into the routine; capture nothing by reference that may die first.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
/// Suspends a routine on a wait and records it with the scheduler.
struct WaitAwaiter {
    Wait wait;
    RoutineState* state;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<>) noexcept;
    void await_resume() const noexcept {}
};
RoutineHandle StartNested(RoutineState& parent, Routine routine);
} // namespace detail

struct Routine::promise_type {
    detail::RoutineState* state = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { state->error = std::current_exception(); }

    detail::WaitAwaiter await_transform(Wait wait) { return {std::move(wait), state}; }
    detail::WaitAwaiter await_transform(const RoutineHandle& other) { return {WaitFor(other), state}; }
    detail::WaitAwaiter await_transform(std::shared_ptr<AsyncOperation> op) { return {WaitFor(std::move(op)), state}; }
    template <class Op>
        requires std::is_base_of_v<AsyncOperation, Op>
    detail::WaitAwaiter await_transform(std::shared_ptr<Op> op) {
        return {WaitFor(std::shared_ptr<AsyncOperation>(std::move(op))), state};
    }
    detail::WaitAwaiter await_transform(Routine nested) {
        return {WaitFor(detail::StartNested(*state, std::move(nested))), state};
    }
};

} // namespace engine
