/*
 * Implements a waitable flag guarded by one mutex: Set raises it and wakes waiters, and each wait
 * tests it under the lock, so a Set made before the wait begins still counts.
 */
#include "engine/threads/EventWaitHandle.h"

#include <algorithm>

namespace engine {

EventWaitHandle::EventWaitHandle(bool initialState, EventResetMode mode) : state_(initialState), mode_(mode) {}

void EventWaitHandle::Set() {
    {
        std::lock_guard lock(mutex_);
        state_ = true;
    }
    if (mode_ == EventResetMode::ManualReset) signalled_.notify_all();
    else signalled_.notify_one();
}

void EventWaitHandle::Reset() {
    std::lock_guard lock(mutex_);
    state_ = false;
}

void EventWaitHandle::WaitOne() {
    std::unique_lock lock(mutex_);
    signalled_.wait(lock, [this] { return state_; });
    // Clearing under the same lock that saw the flag true keeps two waiters from both passing on
    // one Set.
    if (mode_ == EventResetMode::AutoReset) state_ = false;
}

bool EventWaitHandle::WaitOne(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!signalled_.wait_for(lock, std::max(timeout, std::chrono::milliseconds::zero()), [this] { return state_; }))
        return false;
    if (mode_ == EventResetMode::AutoReset) state_ = false;
    return true;
}

}  // namespace engine
