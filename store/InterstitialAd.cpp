/*
 * Runs one interstitial at a time through load, show and close. The failure and close callbacks
 * leave flags and a signal on the `adClosed` event, and `IsClosed` later consumes that signal,
 * ends the showing state and starts a deferred load. `LoadAd` and `ShowAd` both go through
 * `IsClosed` first, so polling any of them moves the state on.
 */
#include "store/InterstitialAd.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "core/SessionReport.h"
#include "engine/threads/EventWaitHandle.h"
#include "engine/time/Time.h"
#include "platform/AdSdk.h"
#include "store/AdMediation.h"
#include "store/StoreAnalytics.h"

namespace {

void Report(const char* result) {
    SessionReport::AppendObject("", "interstitials", {{"result", result}, {"frame", engine::Time::frameCount()}});
    if (StoreAnalytics::AdvertisingEvent) StoreAnalytics::AdvertisingEvent("Interstitial", result);
}

void RequestLoad() {
    if (auto* sdk = AdMediation::Sdk()) sdk->LoadInterstitial();
}

}  // namespace

void InterstitialAd::LoadAd() {
    // The first call only starts mediation; it does not ask for an ad itself.
    if (!AdMediation::bMediationStarted) {
        AdMediation::MediationInit();
        return;
    }
    // While an ad is on screen the wish is only remembered, and `IsClosed` carries it out after
    // the close.
    if (!IsClosed()) {
        autoLoadNextAd = true;
        return;
    }
    if (!adClosed) adClosed = std::make_unique<engine::AutoResetEvent>(false);
    if (IsLoaded()) return;
    failedToLoad = false;
    RequestLoad();
}

bool InterstitialAd::IsClosed() {
    if (!adShowing) return true;
    // A zero timeout polls without blocking. The event resets itself, so just one call sees the
    // signal; later ones return early because `adShowing` is false.
    if (!adClosed || !adClosed->WaitOne(std::chrono::milliseconds(0))) return false;
    adShowing = false;
    failedToLoad = false;
    if (autoLoadNextAd) {
        // Both flags are cleared before `LoadAd`, which calls back into `IsClosed`. With
        // `adShowing` still set, that inner call would find the signal already used and postpone
        // the load again.
        autoLoadNextAd = false;
        LoadAd();
    }
    return true;
}

bool InterstitialAd::ShowAd() {
    // `IsClosed` goes first because it can start a load and so change what `IsLoaded` is asked
    // about.
    if (IsClosed() && IsLoaded()) {
        // A failure signalled while nothing was on screen must not release the wait for this one.
        if (adClosed) adClosed->Reset();
        // An ad the SDK could not put on screen is no ad shown: it is neither reported nor
        // counted by the pacing, and the next load is asked for at once.
        auto* sdk = AdMediation::Sdk();
        if (sdk == nullptr || sdk->ShowInterstitial()) {
            loaded_ = false;
            adShowing = true;
            Report("Shown");
            if (StoreAnalytics::InterstitialAdSuccess) StoreAnalytics::InterstitialAdSuccess();
            return true;
        }
        failedToLoad = true;
        // The SDK may still hold a ready ad after a failed show, so a new load is requested only
        // if it does not.
        loaded_ = sdk->IsInterstitialReady();
        if (!loaded_) RequestLoad();
    }
    Report(failedToLoad ? "FailedToLoad" : "NotShown");
    return false;
}

void InterstitialAd::CallbacksSetup() {
    auto* sdk = AdMediation::Sdk();
    if (sdk == nullptr) return;
    platform::AdSdk::InterstitialCallbacks callbacks;
    callbacks.ready = [] { OnLoaded(); };
    callbacks.loadFailed = [](const std::string&) { OnLoadFailed(); };
    // A failed show shares the load failure's handler, whose signal also releases a wait on an ad
    // already marked as showing.
    callbacks.showFailed = [](const std::string&) { OnLoadFailed(); };
    callbacks.showSucceeded = [] { OnShowSucceeded(); };
    callbacks.clicked = [] {};
    callbacks.closed = [] { OnClosed(); };
    sdk->SetInterstitialCallbacks(std::move(callbacks));
}

void InterstitialAd::SignalClosed() {
    // A callback can arrive before `LoadAd` has created the event.
    if (!adClosed) adClosed = std::make_unique<engine::AutoResetEvent>(false);
    adClosed->Set();
}

void InterstitialAd::OnLoadFailed() {
    // No load is requested here; the flag leaves the retry to `IsClosed` when it takes the signal
    // for a showing ad.
    autoLoadNextAd = true;
    failedToLoad = true;
    loaded_ = false;
    SignalClosed();
}

void InterstitialAd::OnClosed() {
    autoLoadNextAd = true;
    RequestLoad();
    SignalClosed();
}

void InterstitialAd::Reset() {
    adShowing = failedToLoad = autoLoadNextAd = loaded_ = false;
    // Dropping the event also discards a signal nobody has consumed; the next load or signal
    // creates a new one.
    adClosed.reset();
}
