#include "store/AdMediation.h"

#include "platform/AdSdk.h"
#include "platform/Platform.h"
#include "store/InterstitialAd.h"

void AdMediation::StartSdk() {
    if (!platform::Platform::Exists()) return;
    platform::AdSdk& sdk = platform::Platform::Current().ads();
    // A new platform (a new process, a test) is a new SDK to start.
    if (sdkStarted_ && sdkOwner_ == &sdk) return;
    platform::AdSdk::InterstitialCallbacks callbacks;
    callbacks.ready = [] { InterstitialAd::OnLoaded(); };
    callbacks.loadFailed = [](const std::string&) { InterstitialAd::OnLoadFailed(); };
    callbacks.closed = [] { InterstitialAd::OnClosed(); };
    callbacks.showFailed = [](const std::string&) { InterstitialAd::OnClosed(); };
    sdk.SetInterstitialCallbacks(std::move(callbacks));
    sdk.Init(applicationKey);
    sdkStarted_ = true;
    sdkOwner_ = &sdk;
}

bool AdMediation::IsRewardedVideoAvailable() {
    return platform::Platform::Exists() && platform::Platform::Current().ads().IsRewardedVideoAvailable();
}
