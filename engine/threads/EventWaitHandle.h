#pragma once

#include "engine/threads/WaitHandle.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace engine {

enum class EventResetMode {
    AutoReset,    ///< a Set lets exactly one waiter through and clears itself
    ManualReset,  ///< a Set lets every waiter through until Reset
};

/// A signalled/unsignalled flag threads can wait on.
class EventWaitHandle : public WaitHandle {
public:
    EventWaitHandle(bool initialState, EventResetMode mode);

    /// Signals the event. Auto-reset: releases one waiter, or stays signalled until the next
    /// wait passes. Setting an event that is already signalled changes nothing.
    void Set();
    /// Clears the signal.
    void Reset();
    /// Blocks until signalled (an auto-reset event is cleared by the waiter that passes).
    void WaitOne() override;
    /// As WaitOne, giving up after `timeout` (0 polls; a negative timeout counts as 0).
    /// True when the event was signalled.
    [[nodiscard]] bool WaitOne(std::chrono::milliseconds timeout) override;

    [[nodiscard]] EventResetMode mode() const { return mode_; }

private:
    std::mutex mutex_;
    std::condition_variable signalled_;
    bool state_;
    const EventResetMode mode_;
};

/// An event that stays signalled until Reset.
class ManualResetEvent : public EventWaitHandle {
public:
    explicit ManualResetEvent(bool initialState) : EventWaitHandle(initialState, EventResetMode::ManualReset) {}
};

/// An event that lets one waiter through per Set.
class AutoResetEvent : public EventWaitHandle {
public:
    explicit AutoResetEvent(bool initialState) : EventWaitHandle(initialState, EventResetMode::AutoReset) {}
};

}  // namespace engine
