#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "engine/resources/Serializable.h"
#include "engine/threads/Semaphore.h"
#include "services/ConcurrentEvent.h"

/// The missions facade for the rest of the game: it starts the missions engine (`GameServices`),
/// opens and closes rounds, takes statistic changes, forwards reward grants and writes the
/// progress file when it is disabled. It lives on the "Global" object (added by
/// `BriskoCompassWrapper::Setup`); everything but its per-frame and disable calls is static.
class BriskoCompass : public engine::Serializable<BriskoCompass> {
public:
    enum class NotificationType : int { None = 0, Toast = 1, Modal = 2 };

    void VisitFields(engine::FieldVisitor&) {}

    static inline BriskoCompass* instance = nullptr;

    /// Raised with `GameServices::Available` when the engine's availability changes.
    static inline ConcurrentEvent<bool> onShowHideCompassUI;
    /// A reward to grant: reward id, quantity cut to its low 32 bits. Only raised while it has
    /// handlers; a grant nobody listens to is dropped.
    static inline ConcurrentEvent<const std::string&, int> onGrantDigitalProductItem;
    /// Raised once in the frame after one or more grants.
    static inline ConcurrentEvent<> onGrantDigitalProductItemFinalize;
    /// The stat feed's hook (`ApplySessionStats`).
    static inline ConcurrentEvent<> onApplySessionStats;
    static inline bool needsGrantDigitalProductItemFinalize = false;

    /// Subscribes the availability and grant forwarders (once per process), then initialises
    /// the engine. Only `appId` is passed on; the engine does not read it either.
    static void Init(const std::string& appVersion, const std::string& appId, const std::vector<std::string>& zoneIds,
                     const std::string& initParam);
    static void StartRound();
    static void EndRound();
    /// Queues an Add change; a value of 0 queues nothing.
    static void IncrementStat(const std::string& name, int value);
    /// Queues a Set change, also for 0.
    static void SetStat(const std::string& name, int value);
    /// Raises `onApplySessionStats` (the stat feed) when it has handlers.
    static void ApplySessionStats();
    /// Older statistics to import: there are none.
    [[nodiscard]] static std::optional<std::map<std::string, int64_t>> GetStats() { return std::nullopt; }
    [[nodiscard]] static bool isServiceAvailable();
    /// Always 0: the engine keeps no pending rewards.
    [[nodiscard]] static int GetPendingRewards() { return 0; }
    static void ShowOverlay() {}
    static void SetNotificationsAllowed(NotificationType) {}

    /// Queues an action for the main thread: one queued action runs per frame. Any thread.
    /// Throws `engine::SemaphoreFullError` beyond 32 waiting actions.
    static void RunOnMainThread(std::function<void()> action);

    /// Forgets the forwarders, flags and queued actions (tests start each case from nothing).
    static void ResetForTests();

protected:
    void Update() override;
    /// Writes the progress file.
    void OnDisable() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    static inline std::shared_ptr<engine::Semaphore> semRequest = std::make_shared<engine::Semaphore>(0, 32);
    static inline std::mutex actionsLock;
    static inline std::queue<std::function<void()>> UpdateOnMainThreadActions;
    static inline bool handlersAdded_ = false;
};
