#pragma once

#include <functional>

#include "engine/threads/ThreadPool.h"

namespace platform {

/// The platform's own UI thread: service connections are reported on it and `runOnUiThread`
/// work runs on it, one item at a time in posting order. It is attached to the bridge.
class PlatformThread {
public:
    PlatformThread();
    /// Runs what was posted, then stops.
    ~PlatformThread();

    /// Queues `work`; an exception it raises is dropped (as an uncaught one on a device's UI
    /// thread would end the app, the work items report their own failures instead).
    void Post(std::function<void()> work);
    /// Blocks until everything posted so far has run (tests). Not from the platform thread.
    void WaitIdle();
    [[nodiscard]] static bool IsCurrent();

private:
    engine::ThreadPool pool_{1};
};

}  // namespace platform
