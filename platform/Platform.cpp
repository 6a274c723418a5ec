/*
 * Builds the one living Platform and ties its parts together. The constructor claims the global
 * pointer, registers the bridge classes, then creates the activity, the store, the SDK objects
 * and, last, the thread. Class registration happens once per process, while the other parts are
 * made anew for each Platform. Bound services sit in a list behind a mutex and get their binder at
 * the first bind. News for the game goes out through the engine's main-thread queue.
 */
#include "platform/Platform.h"

#include <atomic>
#include <stdexcept>

#include "engine/application/Application.h"
#include "engine/core/MessageQueue.h"
#include "platform/Activity.h"
#include "platform/AdSdk.h"
#include "platform/ArrayList.h"
#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/BillingService.h"
#include "platform/Binder.h"
#include "platform/Bridge.h"
#include "platform/Bundle.h"
#include "platform/GameServicesSdk.h"
#include "platform/Intent.h"
#include "platform/Parcel.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::atomic<Platform*> current{nullptr};

void RegisterClasses() {
    // A static initialiser runs once even when threads race to it, so a second Platform in the
    // same process does not register the classes again.
    static const bool once = [] {
        RegisterParcelClass();
        RegisterBundleClass();
        RegisterBinderClass();
        RegisterIntentClasses();
        RegisterToastClass();
        RegisterActivityClasses();
        ClassInfo list;
        list.construct = [](Args& args) -> ObjPtr {
            // The capacity is read but has no effect: a list made with 10 starts as empty as one
            // made without arguments.
            if (args.size() == 1) (void)args.Int(0);  // the initial capacity
            else args.Expect(0);
            return std::make_shared<ArrayList>();
        };
        Bridge::RegisterClass("java.util.ArrayList", std::move(list));
        return true;
    }();
    (void)once;
}

std::shared_ptr<Intent> LaunchIntent(const std::string& data, const char* action) {
    auto intent = std::make_shared<Intent>();
    intent->action = action;
    if (!data.empty()) intent->data = std::make_shared<Uri>(data);
    return intent;
}

}  // namespace

Platform::Platform(PlatformOptions options) : options_(std::move(options)) {
    Platform* expected = nullptr;
    // Claims the slot in one atomic step, so of two constructors racing on different threads one
    // gets it and the other throws.
    if (!current.compare_exchange_strong(expected, this))
        throw std::logic_error("a Platform exists already; only one at a time");
    RegisterClasses();
    Bridge::AttachCurrentThread();
    auto launch = LaunchIntent(options_.launchData, options_.launchData.empty() ? intents::kActionMain : intents::kActionView);
    if (options_.launchData.empty()) launch->categories.insert("android.intent.category.LAUNCHER");
    // The activity receives a Platform that is still being built: desktop_, store_ and thread_ are
    // null here, so its constructor must not use them.
    activity_ = std::make_shared<Activity>(*this, launch);
    desktop_ = std::make_unique<Desktop>(engine::Application::temporaryCachePath() / "share");
    store_ = std::make_shared<BillingService>(options_.packageName, DataFolder() / "store");
    ads_ = std::make_unique<AdSdk>();
    gameServices_ = std::make_unique<GameServicesSdk>(DataFolder() / "gameservices.json");
    analytics_ = std::make_unique<AnalyticsSdk>(DataFolder() / "analytics.jsonl");
    attribution_ = std::make_unique<AttributionSdk>(DataFolder() / "attribution.jsonl");
    // The lambda holds its own reference to store_, so binding this service yields the same object
    // that store() returns.
    RegisterService(BillingService::kBindAction, BillingService::kStorePackage, [store = store_] { return store; });
    thread_ = std::make_unique<PlatformThread>();
}

Platform::~Platform() {
    // Goes first so that work on the thread can still reach Current() and the members. The other
    // members are destroyed after this body, when Exists() is already false, so their destructors
    // must not call Current().
    thread_.reset();
    current.store(nullptr);
}

Platform& Platform::Current() {
    Platform* p = current.load();
    if (!p) throw std::logic_error("no Platform exists");
    return *p;
}

bool Platform::Exists() { return current.load() != nullptr; }

void Platform::RegisterService(std::string action, std::string package, std::function<std::shared_ptr<Binder>()> make) {
    std::lock_guard lock(servicesMutex_);
    services_.push_back({std::move(action), std::move(package), std::move(make), nullptr});
}

std::shared_ptr<Binder> Platform::FindService(const std::string& action, const std::string& package, bool create) {
    std::lock_guard lock(servicesMutex_);
    for (auto& s : services_) {
        if (s.action != action || s.package != package) continue;
        // The factory runs with servicesMutex_ held, and std::mutex is not recursive, so it must
        // not call RegisterService or HasService.
        if (create && !s.binder) s.binder = s.make();
        return create ? s.binder : std::shared_ptr<Binder>();
    }
    return nullptr;
}

bool Platform::HasService(const std::string& action, const std::string& package) {
    std::lock_guard lock(servicesMutex_);
    for (const auto& s : services_)
        if (s.action == action && s.package == package) return true;
    return false;
}

void Platform::DeliverNewIntent(const std::string& data) {
    // Replaced before the message is posted, so the handler of OnNewIntent finds the new data.
    activity_->SetLaunchIntent(LaunchIntent(data, intents::kActionView));
    engine::PostMessage("Global", "OnNewIntent", intents::kActionView);
}

void Platform::RequestAdvertisingId(
    std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)> done) {
    engine::RunOnMainThread([done = std::move(done)] { done("00000000-0000-0000-0000-000000000000", false, ""); });
}

fs::path Platform::DataFolder() {
    auto folder = engine::Application::persistentDataPath() / "platform";
    std::error_code error;
    // With an error_code a failed creation does not throw: the path is returned regardless, and
    // the failure shows when a file in it is opened.
    fs::create_directories(folder, error);
    return folder;
}

fs::path Platform::CacheFolder() {
    auto folder = engine::Application::temporaryCachePath() / "platform";
    std::error_code error;
    fs::create_directories(folder, error);
    return folder;
}

}  // namespace platform
