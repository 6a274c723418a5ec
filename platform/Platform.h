#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ActivityIndicator.h"
#include "platform/Desktop.h"
#include "platform/PlatformThread.h"
#include "platform/Toasts.h"
#include "platform/Value.h"
#include "platform/Vibration.h"

namespace platform {

class Activity;
class Binder;
class BillingService;
class AdSdk;
class GameServicesSdk;
class AnalyticsSdk;
class AttributionSdk;

/// How the stand-in presents itself.
struct PlatformOptions {
    /// The game's store package identifier (also the file provider authority's prefix).
    std::string packageName = "com.zorbi.skater";
    /// The app's version text.
    std::string versionName = "1.0";
    /// The launch intent's data address (a deep link from the command line), "" for none.
    std::string launchData;
};

/// The phone the game runs on, as far as the desktop can stand in for it: the bridge's
/// classes, the current activity, the platform thread, the desktop's answers to intents,
/// toasts, vibration, the spinner, the simulated store and the SDK stand-ins.
///
/// Exactly one exists at a time (`Current()`); the game's start-up makes it (after the
/// application's folders are configured) and tests make one per test. The thread that makes it
/// is attached to the bridge. Folders: the activity's files folder is "files" in the data
/// folder, its cache folders "app" and "external" in the cache folder; the platform's own state
/// (store keys and purchases, game services) lives in "platform" in the data folder, its logs and
/// shares in "platform" and "share" in the cache folder.
class Platform {
public:
    explicit Platform(PlatformOptions options = {});
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    /// The living platform; throws std::logic_error when none exists.
    [[nodiscard]] static Platform& Current();
    [[nodiscard]] static bool Exists();

    [[nodiscard]] const PlatformOptions& options() const { return options_; }
    [[nodiscard]] std::shared_ptr<Activity> activity() const { return activity_; }
    [[nodiscard]] PlatformThread& thread() { return *thread_; }
    [[nodiscard]] Desktop& desktop() { return *desktop_; }
    [[nodiscard]] Toasts& toasts() { return toasts_; }
    [[nodiscard]] Vibration& vibration() { return vibration_; }
    [[nodiscard]] ActivityIndicator& activityIndicator() { return indicator_; }
    [[nodiscard]] BillingService& store() { return *store_; }
    [[nodiscard]] AdSdk& ads() { return *ads_; }
    [[nodiscard]] GameServicesSdk& gameServices() { return *gameServices_; }
    /// The web-analytics stand-in: events, social hits, exception reports.
    [[nodiscard]] AnalyticsSdk& analytics() { return *analytics_; }
    [[nodiscard]] AttributionSdk& attribution() { return *attribution_; }

    /// A bound service the activity can find: intents with `action` and `package` reach the
    /// binder `make` creates (once, at the first bind).
    void RegisterService(std::string action, std::string package, std::function<std::shared_ptr<Binder>()> make);

    /// Whether a service answers `action` in `package` (what the package manager's query sees).
    [[nodiscard]] bool HasService(const std::string& action, const std::string& package);

    /// The activity receives a new intent with `data` (a deep link): the launch intent's data
    /// changes and "OnNewIntent" is posted to the object "Global".
    void DeliverNewIntent(const std::string& data);

    /// Asks for the advertising identifier; `done` runs on the main thread in a later frame.
    /// The desktop limits ad tracking: the identifier is all zeros and tracking is off.
    void RequestAdvertisingId(std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)> done);

    /// The platform's own folders (created on first use).
    [[nodiscard]] static std::filesystem::path DataFolder();
    [[nodiscard]] static std::filesystem::path CacheFolder();

    /// Name of the engine's player class on the bridge: static field "currentActivity", static
    /// method "SendMessage" (object name, method name, text) posting to the main thread.
    static constexpr const char* kPlayerClass = "zorbi.engine.Player";

private:
    friend class Activity;
    struct Service {
        std::string action, package;
        std::function<std::shared_ptr<Binder>()> make;
        std::shared_ptr<Binder> binder;
    };
    [[nodiscard]] std::shared_ptr<Binder> FindService(const std::string& action, const std::string& package,
                                                      bool create);

    PlatformOptions options_;
    std::shared_ptr<Activity> activity_;
    std::unique_ptr<Desktop> desktop_;
    Toasts toasts_;
    Vibration vibration_;
    ActivityIndicator indicator_;
    std::mutex servicesMutex_;
    std::vector<Service> services_;
    std::shared_ptr<BillingService> store_;
    std::unique_ptr<AdSdk> ads_;
    std::unique_ptr<GameServicesSdk> gameServices_;
    std::unique_ptr<AnalyticsSdk> analytics_;
    std::unique_ptr<AttributionSdk> attribution_;
    std::unique_ptr<PlatformThread> thread_;  // stopped first, while everything it may touch still exists
};

}  // namespace platform
