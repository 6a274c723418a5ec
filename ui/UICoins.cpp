/*
 * Feeds the counter in UIItemValue with either the live coin total or a held one. A wait event
 * stores the current balance, bling updates add what has been credited on top of it, and the last
 * completion or a release drops the hold so GetValue reads GameData again. The handlers live from
 * Enabled to Disabled, and disabling also discards a running hold.
 */
#include "ui/UICoins.h"

#include "core/GameData.h"
#include "ui/CoinBlinger.h"

// Passes only the base part on, so the copy starts without a hold and with subscribed_ false;
// copied ids would let it remove the other counter's handlers.
UICoins::UICoins(const UICoins& other) : engine::Serializable<UICoins, UIItemValue>(other) {}

UICoins::~UICoins() { Unsubscribe(); }

int UICoins::GetValue() {
    // -1 marks an unknown balance; Update in the base plays no change animation when it leaves a
    // negative target.
    if (!GameData::IsLoaded()) return -1;
    if (waitForBling_) return preBlingCoins_ + collectedBlingCoins_;
    return GameData::GetTotalCoinCount();
}

void UICoins::Enabled() {
    Unsubscribe();
    subs_[0] = CoinBlinger::onBlingStart.Add([this](int id) { OnBlingStart(id); });
    subs_[1] = CoinBlinger::onBlingUpdate.Add([this](int id, int credited) { OnBlingUpdate(id, credited); });
    subs_[2] = CoinBlinger::onBlingComplete.Add([this](int id) { OnBlingComplete(id); });
    subs_[3] = onWaitForBling.Add([this](bool autoRelease) { OnWait(autoRelease); });
    subs_[4] = onReleaseWaitForBling.Add([this] { OnRelease(); });
    subscribed_ = true;
}

void UICoins::Disabled() {
    Unsubscribe();
    ClearHold();
}

void UICoins::Unsubscribe() {
    if (!subscribed_) return;
    CoinBlinger::onBlingStart.Remove(subs_[0]);
    CoinBlinger::onBlingUpdate.Remove(subs_[1]);
    CoinBlinger::onBlingComplete.Remove(subs_[2]);
    onWaitForBling.Remove(subs_[3]);
    onReleaseWaitForBling.Remove(subs_[4]);
    subscribed_ = false;
}

void UICoins::ClearHold() {
    blingState_.clear();
    waitForBling_ = false;
    autoReleaseBling_ = true;
    pendingBlings_ = preBlingCoins_ = collectedBlingCoins_ = 0;
}

void UICoins::OnWait(bool autoRelease) {
    if (!waitForBling_) {
        waitForBling_ = true;
        preBlingCoins_ = GameData::IsLoaded() ? GameData::GetTotalCoinCount() : 0;
    }
    // One request without auto-release wins over the others until the hold is cleared or released.
    autoReleaseBling_ = autoReleaseBling_ && autoRelease;
}

void UICoins::OnRelease() {
    // With groups still in flight the hold stays, and the last OnBlingComplete ends it because
    // auto-release is on again.
    waitForBling_ = pendingBlings_ > 0;
    autoReleaseBling_ = true;
    if (pendingBlings_ == 0) ClearHold();
}

void UICoins::OnBlingStart(int id) {
    ++pendingBlings_;
    blingState_[id] = 0;
}

void UICoins::OnBlingUpdate(int id, int credited) {
    auto it = blingState_.find(id);
    if (it == blingState_.end()) return;
    // credited is a running total for the group: calls with 3 and then 5 add 3 and then 2.
    collectedBlingCoins_ += credited - it->second;
    it->second = credited;
    SetValueImmediate(preBlingCoins_ + collectedBlingCoins_);
}

void UICoins::OnBlingComplete(int id) {
    auto it = blingState_.find(id);
    if (it == blingState_.end()) return;
    --pendingBlings_;
    if (animateChanges) Animate(it->second);
    if (autoReleaseBling_ && pendingBlings_ == 0) ClearHold();
}
