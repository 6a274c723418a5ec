/*
 * Runs callbacks on the main thread through routines on one persistent component, and keeps
 * process-wide state beside it. `CreateWaiter` either starts a polling routine at once or parks
 * the waiter in `early`; `Awake` sets `instance` and then drains that list, so both ways end in
 * `WaitOnHandle`. `After` goes through `WaitForYieldInstruction` instead and needs the component
 * to exist already. Platform work goes through `services`, where an entry is tested before its
 * call, so an empty one is skipped.
 */
#include "core/Global.h"

#include <algorithm>
#include <chrono>

#include "core/Persist.h"
#include "engine/application/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"

// `MuteGame` and `UnmuteGame` are virtual, so a call through these member pointers reaches a
// subclass's override without a second registration.
Global::Global() {
    RegisterMessage("MuteGame", &Global::MuteGame);
    RegisterMessage("UnmuteGame", &Global::UnmuteGame);
    RegisterMessage("OnNewIntent", &Global::OnNewIntent);
}

const std::string& Global::ResourceRoot() {
    static const std::string none;
    // The optional tells "not read yet" from "read, but empty": a resource that exists with empty
    // text is cached too, and only a missing one is looked up again.
    if (!resourceRoot_) {
        if (auto text = engine::Resources::Load<engine::TextAsset>("ResourceRoot")) resourceRoot_ = text->text();
    }
    // The reference points into the cache, so it is good only until `ForgetResourceRoot`; copy the
    // string to keep it longer.
    return resourceRoot_ ? *resourceRoot_ : none;
}

void Global::ForgetResourceRoot() { resourceRoot_.reset(); }

Global::Waiter Global::CreateWaiter(std::function<void()> callback) {
    auto semaphore = std::make_shared<engine::Semaphore>(0, 1);
    if (instance != nullptr) {
        instance->StartRoutine(WaitOnHandle(semaphore, std::move(callback)));
    } else {
        // A release that comes before `Awake` is not lost: the semaphore keeps its count of 1
        // until the routine started there tests it.
        early.push_back(EarlyWaiter{semaphore, std::move(callback)});
    }
    return semaphore;
}

void Global::ReleaseWaiter(const Waiter& waiter) {
    if (!waiter) return;
    try {
        waiter->Release();
    } catch (const engine::SemaphoreFullError&) {
        // Released twice: a caller's bug, and the first release already did the work.
    }
}

// Both parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first suspension.
engine::Routine Global::WaitOnHandle(std::shared_ptr<engine::WaitHandle> handle, std::function<void()> callback) {
    while (!handle->WaitOne(std::chrono::milliseconds(0))) {
        co_await engine::NextFrame();
    }
    if (callback) {
        callback();
    }
}

engine::RoutineHandle Global::After(engine::Wait wait, std::function<void()> callback) {
    // Unlike `CreateWaiter`, nothing is parked for later here: the callback is dropped.
    if (instance == nullptr) return {};
    return instance->StartRoutine(WaitForYieldInstruction(std::move(wait), std::move(callback)));
}

engine::Routine Global::WaitForYieldInstruction(engine::Wait wait, std::function<void()> callback) {
    co_await wait;
    if (callback) {
        callback();
    }
}

void Global::DisableScreenDimmer() {
    ++dimmerCounter_;
    engine::Application::SetSleepTimeout(engine::Application::kNeverSleep);
}

void Global::EnableScreenDimmer() {
    // The clamp keeps a surplus call from cancelling a later request. Two disables and one enable
    // go 1, 2, 1 and the screen stays awake; the next enable reaches 0.
    dimmerCounter_ = std::max(0, dimmerCounter_ - 1);
    if (dimmerCounter_ == 0) engine::Application::SetSleepTimeout(engine::Application::kSystemSetting);
}

void Global::EnableActivityIndicator() {
    // Tested before the increment, so only the step from 0 to 1 shows the spinner; the count moves
    // even without a spinner service.
    if (activityIndicatorCounter_ == 0 && services.showActivitySpinner) services.showActivitySpinner(true);
    ++activityIndicatorCounter_;
}

void Global::DisableActivityIndicator() {
    activityIndicatorCounter_ = std::max(0, activityIndicatorCounter_ - 1);
    if (activityIndicatorCounter_ == 0 && services.showActivitySpinner) services.showActivitySpinner(false);
}

bool Global::UsingAndroidTV() {
    // A missing service is cached as 0 as well, so `isTelevision` must be filled in before the
    // first call.
    if (bUsingAndroidTV_ < 0) bUsingAndroidTV_ = services.isTelevision && services.isTelevision() ? 1 : 0;
    return bUsingAndroidTV_ == 1;
}

void Global::AndroidQuit() {
    if (!services.startActivity) return;
    GlobalIntent home;
    home.action = "android.intent.action.MAIN";
    home.category = "android.intent.category.HOME";
    services.startActivity(home);
}

void Global::Share(const engine::Transform* origin, const std::string& subject, const std::string& text,
                   const std::string& imageFilePath) {
    (void)origin;
    GlobalIntent share;
    share.action = "android.intent.action.SEND";
    share.flags = 0x80000;
    if (imageFilePath.empty()) {
        share.type = "text/plain";
    } else {
        share.streamFile = imageFilePath;
        // 0x80000 is already set, so this adds only the 0x1 bit and gives 0x80001.
        share.flags |= 0x80001;
        share.type = "image/jpeg";
    }
    share.extras.emplace_back("android.intent.extra.TEXT", text);
    share.extras.emplace_back("android.intent.extra.SUBJECT", subject);
    share.chooser = true;
    if (services.startActivity) services.startActivity(share);
}

void Global::MuteGame(const std::string& reason) { (void)reason; }

void Global::UnmuteGame(const std::string& reason) { (void)reason; }

void Global::OnNewIntent(const std::string& action) {
    (void)action;
    if (services.resumeDeepLinks) services.resumeDeepLinks();
}

std::vector<std::string> Global::GetAdditionalCommonTranslationFiles() const { return {}; }

std::vector<std::string> Global::GetAdditionalTranslationFiles() const { return {}; }

void Global::Awake() {
    // Set before the waiters start, so a `CreateWaiter` call made from here on uses the component
    // and does not add to `early`.
    instance = this;
    engine::Engine::Current().scenes().DontDestroyOnLoad(gameObject());
    if (services.useSmallActivitySpinner) services.useSmallActivitySpinner();
    // The exchange empties the static list first, so a later `Awake` cannot start the same waiters
    // again.
    for (auto& waiter : std::exchange(early, {})) {
        StartRoutine(WaitOnHandle(waiter.semaphore, std::move(waiter.callback)));
    }
}

void Global::OnDestroy() {
    // `Awake` of a newer component overwrites `instance`; the test keeps an older one's
    // destruction from clearing it.
    if (instance == this) {
        instance = nullptr;
    }
}

void Global::OnApplicationPause(bool paused) {
    if (paused) {
        if (services.flushAnalytics) services.flushAnalytics();
    } else if (services.resumeDeepLinks) {
        services.resumeDeepLinks();
    }
}

void Global::OnApplicationQuit() {
    if (services.flushAnalytics) services.flushAnalytics();
    (void)Persist::WaitForPendingSaves();
}
