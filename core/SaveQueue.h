#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/threads/ThreadPool.h"

/// Runs file work off the main thread, one job at a time per target (a final file's path) and
/// in the order the jobs were queued, so that two saves of one file never overlap. Jobs of
/// different targets run side by side. A job reports success; an exception from a job counts
/// as a failure and never leaves the worker. Work runs on a small thread pool of its own, which
/// finishes every queued job before the process ends.
class SaveQueue {
public:
    using Job = std::function<bool()>;
    /// Called on the worker with the job's result, right after the job.
    using Finished = std::function<void(bool succeeded)>;

    /// The process's queue.
    static SaveQueue& Instance();

    /// Queues the job behind every earlier job of the same target.
    void Enqueue(const std::string& target, Job job, Finished finished);

    /// Runs other file work (reads) on the same workers, in parallel with everything else.
    /// Exceptions from it are swallowed.
    void Run(std::function<void()> work);

    /// Blocks until every job queued so far has finished (the quit path calls it, so the last
    /// save is on disk before the process ends). Returns false when any job finished since the
    /// previous drain failed.
    bool Drain();

private:
    struct Entry {
        Job job;
        Finished finished;
    };

    void RunTarget(const std::string& target);

    std::mutex mutex;
    std::condition_variable idle;
    std::map<std::string, std::deque<Entry>> pending; ///< a target is a key while its runner is active
    bool failedSinceDrain = false;
    /// Last, so that at exit its workers finish the queued jobs while the rest still lives.
    engine::ThreadPool pool{2};
};
