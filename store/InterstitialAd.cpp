#include "store/InterstitialAd.h"

void InterstitialAd::LoadAd() {
    sdkStarted_ = true;
    if (showing_) {
        reloadAfterClose_ = true;
        return;
    }
    if (!ready_) loading_ = true;
}

bool InterstitialAd::ShowAd() {
    if (showing_ || !ready_) return false;
    ready_ = false;
    showing_ = true;
    closeSignalled_ = false;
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

void InterstitialAd::Reset() {
    sdkStarted_ = loading_ = ready_ = showing_ = closeSignalled_ = reloadAfterClose_ = false;
}
