#pragma once

#include <chrono>

namespace engine {

/// Something a thread can wait on: a Semaphore or an EventWaitHandle. Lets one routine
/// poll either kind ("test without waiting once per frame": WaitOne(0ms)).
class WaitHandle {
public:
    WaitHandle() = default;
    WaitHandle(const WaitHandle&) = delete;
    WaitHandle& operator=(const WaitHandle&) = delete;
    virtual ~WaitHandle() = default;

    /// Blocks until signalled, consuming the signal where the kind does (a semaphore's count,
    /// an auto-reset event's state).
    virtual void WaitOne() = 0;
    /// As WaitOne, giving up after `timeout` (0 polls; a negative timeout counts as 0).
    /// True when the handle was signalled.
    [[nodiscard]] virtual bool WaitOne(std::chrono::milliseconds timeout) = 0;
};

}  // namespace engine
