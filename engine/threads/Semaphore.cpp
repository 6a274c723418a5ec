#include "engine/threads/Semaphore.h"

namespace engine {

Semaphore::Semaphore(int initialCount, int maximumCount) : count_(initialCount), maximum_(maximumCount) {
    if (maximumCount < 1) throw std::invalid_argument("Semaphore maximum count must be at least 1");
    if (initialCount < 0 || initialCount > maximumCount)
        throw std::invalid_argument("Semaphore initial count must be between 0 and the maximum count");
}

void Semaphore::WaitOne() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return count_ > 0; });
    --count_;
}

bool Semaphore::WaitOne(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // A poll only looks at the count: a zero-timeout wait on the condition variable still gives the
    // thread up for a scheduler round, and the game polls once a frame.
    if (timeout <= std::chrono::milliseconds::zero()) {
        if (count_ == 0) return false;
    } else if (!available_.wait_for(lock, timeout, [this] { return count_ > 0; })) {
        return false;
    }
    --count_;
    return true;
}

int Semaphore::Release(int releaseCount) {
    if (releaseCount < 1) throw std::invalid_argument("Semaphore release count must be at least 1");
    int previous;
    {
        std::lock_guard lock(mutex_);
        if (releaseCount > maximum_ - count_) throw SemaphoreFullError();
        previous = count_;
        count_ += releaseCount;
    }
    if (releaseCount == 1) available_.notify_one();
    else available_.notify_all();
    return previous;
}

int Semaphore::currentCount() const {
    std::lock_guard lock(mutex_);
    return count_;
}

}  // namespace engine
