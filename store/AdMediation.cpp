/*
 * Runs rewarded videos through the platform's ad SDK and hands the outcome to whoever asked for
 * one. ShowRewardedVideo stores a result and a closed callback; the SDK's events, a time-out for a
 * video that does not open and a grace period after closing all draw on them. Each callback is
 * taken out of its static slot before it runs, so the first path to arrive delivers it and later
 * ones find the slot empty.
 */
#include "store/AdMediation.h"

#include "core/Global.h"
#include "core/SessionReport.h"
#include "engine/routines/Wait.h"
#include "platform/AdSdk.h"
#include "platform/Platform.h"
#include "store/InterstitialAd.h"
#include "store/StoreAnalytics.h"

namespace {

void ReportRewardVideo(const std::string& result) {
    if (StoreAnalytics::AdvertisingEvent) StoreAnalytics::AdvertisingEvent("rewardVideo", result);
}

}  // namespace

platform::AdSdk* AdMediation::Sdk() { return platform::Platform::Exists() ? &platform::Platform::Current().ads() : nullptr; }

void AdMediation::OnDestroy() {
    // A newer component may already have taken the static pointer, which must then survive this
    // one's destruction.
    if (instance == this) instance = nullptr;
}

void AdMediation::OnApplicationPause(bool paused) {
    if (!bMediationStarted) return;
    if (auto* sdk = Sdk()) sdk->SetPaused(paused);
}

void AdMediation::MediationInit() {
    auto* sdk = Sdk();
    // A new platform (a new process, a test) is a new SDK to start.
    if (!bMediationStarted || (sdk != nullptr && !sdk->initialised())) StartSdk();
    bMediationStarted = true;
}

void AdMediation::StartSdk() {
    // Set even without an SDK. MediationInit still starts one that appears later, because it also
    // tests initialised().
    bMediationStarted = true;
    auto* sdk = Sdk();
    if (sdk == nullptr) return;
    platform::AdSdk::RewardedCallbacks callbacks;
    callbacks.opened = [] { bShouldTimeOut = false; };
    callbacks.started = [] { bShouldTimeOut = false; };
    callbacks.rewarded = [](const std::string&, const platform::AdSdk::Reward& reward) {
        OnRewarded(reward.name, reward.amount);
    };
    callbacks.closed = [] { OnClosed(); };
    callbacks.availabilityChanged = [](bool available) {
        if (onVideoAvailabilityChanged) onVideoAvailabilityChanged(available);
    };
    // Callbacks go in before Init, so an event raised during start-up already has its handler.
    sdk->SetRewardedCallbacks(std::move(callbacks));
    InterstitialAd::CallbacksSetup();
    sdk->Init(mediationAppKey);
    sdk->ValidateIntegration();
    // The identifier comes later; ads do not wait for it.
    platform::Platform::Current().RequestAdvertisingId([](const std::string& id, bool, const std::string&) {
        // The answer can come after the platform has changed or gone, so the SDK is looked up
        // again rather than captured.
        if (auto* current = Sdk()) current->SetUserId(id);
    });
}

bool AdMediation::IsRewardedVideoAvailable() {
    if (mediationAppKey.empty()) return false;
    auto* sdk = Sdk();
    return sdk != nullptr && sdk->IsRewardedVideoAvailable();
}

// The second argument has no effect: a placement without a reward in the SDK gives 0, not the
// caller's count.
std::int32_t AdMediation::GetRewardAmount(const std::string& placementName, std::int32_t) {
    auto* sdk = Sdk();
    if (sdk == nullptr) return 0;
    const auto reward = sdk->GetPlacementReward(placementName);
    return reward ? reward->amount : 0;
}

void AdMediation::ShowRewardedVideo(RewardCallback onReward, ClosedCallback onClosed,
                                    const std::optional<std::string>& placementName, const std::string&, std::int32_t) {
    SessionReport::Append("ads", "rewardedShows", placementName.value_or("default"));
    rewardVideoResultCallback = std::move(onReward);
    rewardVideoClosedCallback = std::move(onClosed);
    // Armed before the SDK is asked, so that an opened event raised within the call can still
    // disarm it.
    bShouldTimeOut = true;
    if (Global::instance != nullptr) Global::instance->StartRoutine(VideoTimeout());
    if (auto* sdk = Sdk()) sdk->ShowRewardedVideo(placementName);
}

void AdMediation::RewardVideoResult(const std::string& rewardName, std::int32_t rewardAmount) {
    // Emptying the slot first limits delivery to once and lets the callback store a new one by
    // showing another video.
    auto callback = std::move(rewardVideoResultCallback);
    rewardVideoResultCallback = nullptr;
    if (!callback) return;
    SessionReport::Append("ads", "rewardsDelivered", rewardName + " " + std::to_string(rewardAmount));
    callback(rewardName, rewardAmount);
}

void AdMediation::RewardVideoClosed() {
    auto callback = std::move(rewardVideoClosedCallback);
    rewardVideoClosedCallback = nullptr;
    if (callback) callback();
}

void AdMediation::DeliverNoReward() {
    RewardVideoResult("NoReward", 0);
    ReportRewardVideo(NO_REWARD_RESULT);
}

void AdMediation::OnRewarded(const std::string& rewardName, std::int32_t amount) {
    RewardVideoResult(rewardName, amount);
    ReportRewardVideo(REWARD_RESULT_PREFIX + rewardName + std::to_string(amount));
    if (StoreAnalytics::RewardAdSuccess) StoreAnalytics::RewardAdSuccess();
}

void AdMediation::OnClosed() {
    RewardVideoClosed();
    // The reward may follow the close, so a result still owed gets REWARD_GRACE_SECONDS before it
    // turns into no reward.
    if (rewardVideoResultCallback && Global::instance != nullptr) Global::instance->StartRoutine(RewardGrace());
}

engine::Routine AdMediation::VideoTimeout() {
    co_await engine::WaitForSecondsRealtime(VIDEO_TIMEOUT_SECONDS);
    co_await engine::WaitForEndOfFrame();
    if (!bShouldTimeOut) co_return;
    bShouldTimeOut = false;
    // Closed comes before the result, the same order as for a video closed early.
    RewardVideoClosed();
    if (rewardVideoResultCallback) DeliverNoReward();
}

engine::Routine AdMediation::RewardGrace() {
    co_await engine::WaitForSecondsRealtime(REWARD_GRACE_SECONDS);
    // A reward that came during the wait has emptied the slot, and then nothing more is sent.
    if (rewardVideoResultCallback) DeliverNoReward();
}

void AdMediation::ResetForTests() {
    mediationAppKey.clear();
    rewardVideoResultCallback = nullptr;
    rewardVideoClosedCallback = nullptr;
    bShouldTimeOut = false;
    bMediationStarted = false;
    onVideoAvailabilityChanged = nullptr;
}
