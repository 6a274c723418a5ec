#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Cloneable.h"
#include "engine/threads/Semaphore.h"

/// The application component on the "Global" object, which survives scene loads. So far only
/// its main-thread waiters: the hand-off through which work on other threads comes back to the
/// main thread.
class Global : public engine::Cloneable<Global> {
public:
    /// A semaphore with initial count 0 and maximum 1, released once by a worker.
    using Waiter = std::shared_ptr<engine::Semaphore>;

    /// The living application component; null while there is none.
    static inline Global* instance = nullptr;

    /// Creates a waiter whose callback runs on the main thread, once, at the first per-frame
    /// test after the waiter is released. Main thread only. Waiters made while no application
    /// component exists are tested once one does.
    [[nodiscard]] static Waiter CreateWaiter(std::function<void()> callback);
    /// Releases the waiter once; any thread. A second release is refused (and ignored).
    static void ReleaseWaiter(const Waiter& waiter);

protected:
    void Awake() override;
    /// Tests every waiter without blocking and runs the callbacks of the released ones.
    void Update() override;
    void OnDestroy() override;
    /// Waits for the queued saves, so the save at quit is on disk before the process ends.
    void OnApplicationQuit() override;

private:
    struct PendingWaiter {
        Waiter semaphore;
        std::function<void()> callback;
    };
    static inline std::vector<PendingWaiter> waiters;
};
