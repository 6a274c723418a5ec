#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Cloneable.h"
#include "engine/routines/Routine.h"
#include "engine/threads/Semaphore.h"
#include "engine/threads/WaitHandle.h"

/// The application component on the "Global" object, which survives scene loads. So far only
/// its main-thread waiters: the hand-off through which work on other threads comes back to the
/// main thread.
class Global : public engine::Cloneable<Global> {
public:
    /// A semaphore with initial count 0 and maximum 1, released once by a worker.
    using Waiter = std::shared_ptr<engine::Semaphore>;

    /// The living application component; null while there is none.
    static inline Global* instance = nullptr;

    /// Creates a waiter and starts `WaitOnHandle` on it on the application component, so the
    /// callback runs on the main thread, once, at the first per-frame test after the release.
    /// Main thread only. Waiters made while no application component exists start with it.
    [[nodiscard]] static Waiter CreateWaiter(std::function<void()> callback);
    /// Releases the waiter once; any thread. A second release is refused (and ignored).
    static void ReleaseWaiter(const Waiter& waiter);
    /// Tests the handle without blocking, at once and then once per frame, and runs the
    /// callback (on the main thread) as soon as it is signalled.
    static engine::Routine WaitOnHandle(std::shared_ptr<engine::WaitHandle> handle, std::function<void()> callback);

protected:
    void Awake() override;
    void OnDestroy() override;
    /// Waits for the queued saves, so the save at quit is on disk before the process ends.
    void OnApplicationQuit() override;

private:
    struct EarlyWaiter {
        Waiter semaphore;
        std::function<void()> callback;
    };
    /// Waiters made before the application component existed.
    static inline std::vector<EarlyWaiter> early;
};
