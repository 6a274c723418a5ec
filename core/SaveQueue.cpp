/*
 * Runs queued jobs on a small thread pool with one runner per target. The pending map is the
 * shared state, guarded by the mutex: a key in it means that a runner is working through that
 * target's jobs. Enqueue starts a runner only for a new key, and the runner removes the key when
 * its list is empty, which is what Drain waits for.
 */
#include "core/SaveQueue.h"


SaveQueue& SaveQueue::Instance() {
    static SaveQueue queue;
    return queue;
}

void SaveQueue::Enqueue(const std::string& target, Job job, Finished finished) {
    bool isNew = false;
    {
        std::lock_guard lock(mutex);
        // Of three quick saves to one target, the first inserts the key and starts the runner; the
        // other two only join the list.
        auto [slot, inserted] = pending.try_emplace(target);
        slot->second.push_back(Entry{std::move(job), std::move(finished)});
        isNew = inserted;
    }
    // Once the pool has shut down (at exit) the work runs here, so it is never dropped.
    if (isNew && !pool.Queue([this, target] { RunTarget(target); })) {
        RunTarget(target);
    }
}

void SaveQueue::Run(std::function<void()> work) {
    auto guarded = [work = std::move(work)] {
        try {
            work();
        } catch (...) {
        }
    };
    if (!pool.Queue(guarded)) {
        guarded();
    }
}

void SaveQueue::RunTarget(const std::string& target) {
    for (;;) {
        bool succeeded = false;
        {
            // The inner scope destroys the entry, and whatever its functions captured, before the
            // lock is taken and a drain can be woken.
            Entry entry;
            {
                std::lock_guard lock(mutex);
                // The entry is moved out but its slot stays in the list while the job runs. The
                // key therefore remains, and a save queued meanwhile starts no second runner.
                entry = std::move(pending[target].front());
            }
            try {
                succeeded = entry.job();
            } catch (...) {
                succeeded = false;
            }
            if (entry.finished) {
                try {
                    entry.finished(succeeded);
                } catch (...) {
                }
            }
        }
        std::lock_guard lock(mutex);
        failedSinceDrain = failedSinceDrain || !succeeded;
        auto found = pending.find(target);
        found->second.pop_front();
        // Checked under the same lock that Enqueue takes, so a new job either is seen here or
        // finds no key and starts its own runner.
        if (found->second.empty()) {
            pending.erase(found);
            if (pending.empty()) {
                idle.notify_all();
            }
            return;
        }
    }
}

bool SaveQueue::Drain() {
    std::unique_lock lock(mutex);
    // Work passed to Run is not in the map, so a drain does not wait for reads.
    idle.wait(lock, [this] { return pending.empty(); });
    const bool allSucceeded = !failedSinceDrain;
    // Reset so that each failure is reported by one drain only.
    failedSinceDrain = false;
    return allSucceeded;
}
