#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GlobalServices.h"
#include "engine/core/Cloneable.h"
#include "engine/routines/Routine.h"
#include "engine/routines/Wait.h"
#include "engine/threads/Semaphore.h"
#include "engine/threads/WaitHandle.h"

namespace engine {
class Transform;
}

/// The application component on the "Global" object, created once per process and kept across
/// scene loads: the resource root, the hand-off from worker threads to the main thread, delayed
/// callbacks, the screen-sleep and activity-spinner counters, the share sheet, the action that
/// sends the game to the background, the television check, and the application's pause, quit
/// and new-intent hooks. Its state is static; everything runs on the main thread except
/// `ReleaseWaiter`. The platform layer delivers the named messages "MuteGame", "UnmuteGame" and
/// "OnNewIntent" to the object named "Global".
class Global : public engine::Cloneable<Global> {
public:
    /// A semaphore with initial count 0 and maximum 1, released once by a worker.
    using Waiter = std::shared_ptr<engine::Semaphore>;

    Global();

    /// The living application component; null while there is none.
    static inline Global* instance = nullptr;
    /// What the platform and two neighbouring services provide (see `GlobalServices`).
    static inline GlobalServices services;

    /// The root folder of every game resource path ("Zorbi"): the whole text of the text
    /// resource "ResourceRoot", read on the first use that finds it and cached. Empty while that
    /// resource is missing, and every call then tries again.
    [[nodiscard]] static const std::string& ResourceRoot();
    /// Forgets the cached root, so the next `ResourceRoot` reads the resource again (after the
    /// engine's resource folder changed, as in tests).
    static void ForgetResourceRoot();

    /// Creates a waiter and starts `WaitOnHandle` on it on the application component, so the
    /// callback runs on the main thread, once, at the first per-frame test after the release.
    /// Main thread only. Waiters made while no application component exists start with it.
    [[nodiscard]] static Waiter CreateWaiter(std::function<void()> callback);
    /// Releases the waiter once; any thread. A second release is refused (and ignored).
    static void ReleaseWaiter(const Waiter& waiter);
    /// Tests the handle without blocking, at once and then once per frame, and runs the
    /// callback (on the main thread) as soon as it is signalled.
    static engine::Routine WaitOnHandle(std::shared_ptr<engine::WaitHandle> handle, std::function<void()> callback);

    /// Waits once for `wait` (scaled or real seconds, end of frame, a condition...) on the
    /// application component and then runs the callback. Scaled waits stand still while the
    /// time scale is 0. Without an application component nothing runs and the handle reads done.
    static engine::RoutineHandle After(engine::Wait wait, std::function<void()> callback);
    /// The routine behind `After`.
    static engine::Routine WaitForYieldInstruction(engine::Wait wait, std::function<void()> callback);

    /// One more request that the screen must not sleep; the sleep time-out becomes "never".
    static void DisableScreenDimmer();
    /// One request fewer (never below 0); at 0 the sleep time-out returns to the system setting.
    static void EnableScreenDimmer();
    /// Shows the platform's activity spinner when no request is open; one request more.
    static void EnableActivityIndicator();
    /// One request fewer (never below 0); when none is left, hides the spinner.
    static void DisableActivityIndicator();
    [[nodiscard]] static int dimmerCounter() { return dimmerCounter_; }
    [[nodiscard]] static int activityIndicatorCounter() { return activityIndicatorCounter_; }

    /// Whether the device is a television; asks the platform on the first call only (no
    /// platform answer: not a television).
    [[nodiscard]] static bool UsingAndroidTV();
    /// -1 not asked yet, 0 not a television, 1 a television.
    [[nodiscard]] static int bUsingAndroidTV() { return bUsingAndroidTV_; }

    /// Sends the application to the background by starting the platform's home screen; the
    /// process goes on.
    static void AndroidQuit();
    /// Opens the platform share sheet with the text and subject, and the JPEG image at
    /// `imageFilePath` when it is not empty. `origin` is not used. A failing platform call
    /// throws to the caller.
    static void Share(const engine::Transform* origin, const std::string& subject, const std::string& text,
                      const std::string& imageFilePath);

    /// Named entry points for the platform layer; the argument is not read. Nothing in `Global`.
    virtual void MuteGame(const std::string& reason);
    virtual void UnmuteGame(const std::string& reason);
    /// The activity received a new intent: arms the next check for a pending deep link.
    void OnNewIntent(const std::string& action);
    /// Extra translation folders for the translation loader ("Common/Translation/<folder>/<lang>"
    /// and "<ResourceRoot>/Translation/<folder>/<lang>"); empty adds nothing.
    [[nodiscard]] virtual std::vector<std::string> GetAdditionalCommonTranslationFiles() const;
    [[nodiscard]] virtual std::vector<std::string> GetAdditionalTranslationFiles() const;

protected:
    /// The creation hook: registers the singleton, keeps the object across scene loads, picks
    /// the small spinner and starts waiters made before it existed. Subclasses call it first.
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    /// Flushes analytics and waits for the queued saves, so the save at quit is on disk before
    /// the process ends.
    void OnApplicationQuit() override;

private:
    struct EarlyWaiter {
        Waiter semaphore;
        std::function<void()> callback;
    };
    /// Waiters made before the application component existed.
    static inline std::vector<EarlyWaiter> early;
    static inline std::optional<std::string> resourceRoot_;
    static inline int dimmerCounter_ = 0;
    static inline int activityIndicatorCounter_ = 0;
    static inline int bUsingAndroidTV_ = -1;
};
