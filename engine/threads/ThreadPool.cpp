/*
 * Runs queued callables on a fixed set of threads that share one deque, one mutex and two
 * condition variables. Queue appends an item and wakes a worker; WorkerLoop takes items from the
 * front, runs them unlocked and signals idle_ when nothing is queued or running. Shutdown raises
 * stopping_, which makes Queue refuse work but lets workers leave only once the deque is empty,
 * and then joins them.
 */
#include "engine/threads/ThreadPool.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

ThreadPool::ThreadPool(int workerCount) {
    if (workerCount <= 0) workerCount = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    workers_.reserve(static_cast<std::size_t>(workerCount));
    workerIds_.reserve(static_cast<std::size_t>(workerCount));
    for (int i = 0; i < workerCount; ++i) {
        workers_.emplace_back([this] { WorkerLoop(); });
        workerIds_.push_back(workers_.back().get_id());
    }
}

ThreadPool::~ThreadPool() { Shutdown(); }

bool ThreadPool::Queue(std::function<void()> work) {
    if (!work) return false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        queue_.push_back(std::move(work));
    }
    workAvailable_.notify_one();
    return true;
}

void ThreadPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void ThreadPool::Shutdown() {
    // Checked before stopping_ is set, so a refused call leaves the pool accepting work; going on
    // would make a worker join itself.
    if (IsWorkerThread()) throw std::logic_error("ThreadPool::Shutdown called from one of its own workers");
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    std::lock_guard joinLock(joinMutex_);
    for (auto& worker : workers_)
        if (worker.joinable()) worker.join();
}

std::size_t ThreadPool::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool ThreadPool::IsWorkerThread() const {
    const auto self = std::this_thread::get_id();
    return std::find(workerIds_.begin(), workerIds_.end(), self) != workerIds_.end();
}

void ThreadPool::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workAvailable_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping and drained
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        // Counted in the same locked section as the pop, so WaitIdle cannot see an empty queue
        // while this item is still to run.
        ++running_;
        lock.unlock();
        try {
            work();
        } catch (...) {
            // A failing item must not take the worker (and the game) down with it.
        }
        work = nullptr;  // release captures outside the lock
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

}  // namespace engine
