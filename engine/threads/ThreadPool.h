#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// A fixed set of worker threads taking work items from one queue in order.
///
/// Shutdown (also run by the destructor) stops accepting work, lets the workers finish
/// every item already queued, then joins them: queued work is never dropped. An exception
/// escaping a work item is swallowed so the worker lives on; work items report their own
/// failures (typically by posting to the main thread).
class ThreadPool {
public:
    /// Starts `workerCount` workers; 0 or less means one per hardware thread (at least 1).
    explicit ThreadPool(int workerCount = 0);
    /// Shutdown(): finishes the queued work and joins the workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    /// Adds `work` to the end of the queue. False (and `work` is not run) once shutdown began.
    [[nodiscard]] bool Queue(std::function<void()> work);
    /// Blocks until the queue is empty and no item is running. Not from a work item (deadlock).
    void WaitIdle();
    /// Stops accepting work, runs every queued item, joins the workers. Idempotent.
    /// Throws std::logic_error when called from one of the pool's own workers.
    void Shutdown();

    [[nodiscard]] int workerCount() const { return static_cast<int>(workers_.size()); }
    /// Items queued and not yet started.
    [[nodiscard]] std::size_t pendingCount() const;

private:
    void WorkerLoop();
    [[nodiscard]] bool IsWorkerThread() const;

    std::mutex joinMutex_;  // two threads shutting down at once must not join the same worker
    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> workers_;
    std::vector<std::thread::id> workerIds_;  // fixed at construction; join() clears the threads' own ids
    int running_ = 0;
    bool stopping_ = false;
};

}  // namespace engine
