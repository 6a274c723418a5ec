#include "store/InterstitialAd.h"

#include "platform/AdSdk.h"
#include "platform/Platform.h"
#include "store/AdMediation.h"

void InterstitialAd::LoadAd() {
    AdMediation::StartSdk();
    if (showing_) {
        reloadAfterClose_ = true;
        return;
    }
    if (ready_ || loading_) return;
    loading_ = true;
    if (platform::Platform::Exists()) platform::Platform::Current().ads().LoadInterstitial();
}

bool InterstitialAd::ShowAd() {
    if (showing_ || !ready_) return false;
    ready_ = false;
    showing_ = true;
    closeSignalled_ = false;
    if (platform::Platform::Exists()) platform::Platform::Current().ads().ShowInterstitial();
    return true;
}

bool InterstitialAd::IsClosed() {
    if (!showing_) return true;
    if (!closeSignalled_) return false;
    showing_ = false;
    closeSignalled_ = false;
    if (reloadAfterClose_) {
        reloadAfterClose_ = false;
        LoadAd();
    }
    return true;
}

void InterstitialAd::Reset() { loading_ = ready_ = showing_ = closeSignalled_ = reloadAfterClose_ = false; }
