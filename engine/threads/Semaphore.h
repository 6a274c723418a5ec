#pragma once

#include "engine/threads/WaitHandle.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace engine {

/// Thrown by Semaphore::Release when the count would pass the maximum.
class SemaphoreFullError : public std::runtime_error {
public:
    SemaphoreFullError() : std::runtime_error("Semaphore released beyond its maximum count") {}
};

/// A counting semaphore with a maximum, for any thread.
class Semaphore : public WaitHandle {
public:
    /// Throws std::invalid_argument unless 0 <= initialCount <= maximumCount and maximumCount >= 1.
    Semaphore(int initialCount, int maximumCount);

    /// Blocks until the count is positive, then takes one.
    void WaitOne() override;
    /// As WaitOne, giving up after `timeout` (0 polls; a negative timeout counts as 0).
    /// True when one was taken.
    [[nodiscard]] bool WaitOne(std::chrono::milliseconds timeout) override;

    /// Adds `releaseCount` (>= 1, else std::invalid_argument) and returns the count before.
    /// Throws SemaphoreFullError, leaving the count unchanged, when the sum would exceed the
    /// maximum: releasing more than was taken is a bug in the caller.
    int Release(int releaseCount = 1);

    [[nodiscard]] int currentCount() const;
    [[nodiscard]] int maximumCount() const { return maximum_; }

private:
    mutable std::mutex mutex_;
    std::condition_variable available_;
    int count_;
    const int maximum_;
};

}  // namespace engine
