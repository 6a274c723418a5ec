/*
 * Runs coroutines on behalf of behaviours: `Start` runs one up to its first wait, and `Run`
 * resumes those whose wait is over for the given pass. A `co_await` stores its wait and the
 * current frame and pass in the routine's `RoutineState`, which `Ready` later tests. `all_` owns
 * the records while each behaviour keeps raw pointers to its own. Endings go through `Finish`,
 * which destroys the coroutine frame, unlinks the owner and, after a normal end, resumes the
 * routines waiting for it.
 */
#include "engine/routines/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace detail {

// True means the routine carries on without suspending. An expired routine counts as finished,
// which covers a nested one that never started.
bool WaitAwaiter::await_ready() const noexcept {
    switch (wait.kind) {
        case Wait::Kind::Routine: {
            auto other = wait.routine.lock();
            return !other || other->done;
        }
        case Wait::Kind::Operation: return !wait.operation || wait.operation->isDone();
        default: return false;
    }
}

void WaitAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    RoutineScheduler& scheduler = Engine::Current().routines();
    state->waitFrame = Time::frameCount();
    state->waitPass = scheduler.pass_;
    // The deadline is absolute: waiting 0.5 seconds at time 10 gives 10.5.
    if (wait.kind == Wait::Kind::Seconds) state->until = Time::timeAsDouble() + wait.seconds;
    if (wait.kind == Wait::Kind::RealSeconds) state->until = Time::unscaledTimeAsDouble() + wait.seconds;
    if (wait.kind == Wait::Kind::Routine) {
        if (auto other = wait.routine.lock()) other->waiters.push_back(state->self);
    }
    // Moved last, because the lines above still read `wait`.
    state->wait = std::move(wait);
}

RoutineHandle StartNested(RoutineState& parent, Routine routine) {
    // The owner is null once `StopAll` has detached a running parent. The empty handle then counts
    // as finished, so the parent isn't suspended on it.
    if (!parent.owner) return {};
    return Engine::Current().routines().Start(*parent.owner, std::move(routine));
}

} // namespace detail

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : all_)
        if (!s->done && s->handle) s->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner.isActiveAndEnabled()) {
        // `Release` took the frame away from `routine`, so it must be destroyed by hand.
        h.destroy();
        return {};
    }
    auto state = std::make_shared<detail::RoutineState>();
    state->handle = h;
    state->owner = &owner;
    state->self = state;
    state->ownerSlot = owner.routines_.size();
    // Must be set before `Resume`: the first `co_await` in the body reads it.
    h.promise().state = state.get();
    all_.push_back(state);
    owner.routines_.push_back(state.get());
    Resume(*state);
    return RoutineHandle(state);
}

void RoutineScheduler::Stop(const RoutineHandle& routine) {
    auto s = routine.state().lock();
    if (!s || s->done) return;
    // A running coroutine's frame can't be destroyed under it, so `Resume` acts on the flag at the
    // next suspension.
    if (s->running) s->stopRequested = true;
    else Finish(*s, false);
}

void RoutineScheduler::StopAll(Component& owner) {
    Behaviour* b = owner.AsBehaviour();
    if (!b || b->routines_.empty()) return;
    // The records stay alive: the scheduler's list holds them until the end of its next pass.
    const auto list = b->routines_;
    // Walks a copy, since `Detach` reorders and shrinks the owner's list.
    for (detail::RoutineState* s : list) {
        if (s->running) {
            s->stopRequested = true;
            Detach(*s);
        } else {
            Finish(*s, false);
        }
    }
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(all_.begin(), all_.end(), [](auto& s) { return !s->done; }));
}

bool RoutineScheduler::Ready(detail::RoutineState& s, Pass pass) const {
    using K = Wait::Kind;
    const K kind = s.wait.kind;
    // A waiter resumed by `Finish` may wait again and still lie ahead in `Run`'s loop. The pass
    // stamp keeps it from being resumed twice in one pass.
    if (pass == Pass::Fixed) return kind == K::FixedStep && s.waitPass < pass_;
    if (pass == Pass::EndOfFrame) return kind == K::EndOfFrame && s.waitPass < pass_;
    // A wait begun in frame 7 is ready from frame 8 at the earliest, even for zero seconds.
    const bool laterFrame = s.waitFrame < Time::frameCount();
    switch (kind) {
        case K::NextFrame: return laterFrame;
        case K::Seconds: return laterFrame && Time::timeAsDouble() >= s.until;
        case K::RealSeconds: return laterFrame && Time::unscaledTimeAsDouble() >= s.until;
        case K::Until: return s.waitPass < pass_ && s.wait.condition();
        case K::While: return s.waitPass < pass_ && !s.wait.condition();
        case K::Routine: {
            auto other = s.wait.routine.lock();
            return !other || other->done;
        }
        case K::Operation: return s.wait.operation->isDone();
        default: return false;
    }
}

void RoutineScheduler::Run(Pass pass) {
    ++pass_;
    detail::Lifecycle::CallScope scope(Engine::Current().lifecycle());
    const std::size_t n = all_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // all_ may grow while routines run, but keeps every record alive until the pass ends.
        detail::RoutineState* s = all_[i].get();
        if (s->done || s->running) continue;
        if (Ready(*s, pass)) Resume(*s);
    }
    all_.erase(std::remove_if(all_.begin(), all_.end(), [](auto& s) { return s->done; }), all_.end());
}

void RoutineScheduler::Resume(detail::RoutineState& state) {
    detail::RoutineState* s = &state;
    s->running = true;
    s->handle.resume();
    s->running = false;
    // Tested before `done()`, which is also true after an exception; otherwise the error would be
    // lost and the waiters resumed.
    if (s->error) {
        // The routine ends; its exception goes on to whoever started or resumed it.
        std::exception_ptr error = std::exchange(s->error, nullptr);
        Finish(*s, false);
        std::rethrow_exception(error);
    }
    if (s->handle.done()) Finish(*s, true);
    else if (s->stopRequested) Finish(*s, false);
}

// Fills the gap with the last entry: removing A from A, B, C leaves C, B, with C's slot now 0.
void RoutineScheduler::Detach(detail::RoutineState& s) {
    if (!s.owner) return;
    auto& list = s.owner->routines_;
    detail::RoutineState* last = list.back();
    list[s.ownerSlot] = last;
    last->ownerSlot = s.ownerSlot;
    list.pop_back();
    s.owner = nullptr;
}

void RoutineScheduler::Finish(detail::RoutineState& state, bool ended) {
    detail::RoutineState* s = &state;
    if (s->done) return;
    // Set before the frame is destroyed, so a `Stop` from a local's destructor returns at once.
    s->done = true;
    s->handle.destroy();
    s->handle = {};
    Detach(*s);
    if (!ended) return;
    // Routines waiting for this one go on at once.
    const auto waiters = std::move(s->waiters);
    // A waiter may have been stopped or moved on to another wait since it signed up, so it is
    // resumed only if it still waits for this routine.
    for (auto& w : waiters)
        if (auto waiter = w.lock(); waiter && !waiter->done && !waiter->running &&
                                    waiter->wait.kind == Wait::Kind::Routine && waiter->wait.routine.lock().get() == s)
            Resume(*waiter);
}

} // namespace engine
