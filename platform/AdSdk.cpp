/*
 * Simulates an ad network: it checks whether an ad can be shown, wraps it in a Placeholder for the
 * show hook, and turns the placeholder's answer into callbacks. State is checked when a call is
 * made, while callbacks are queued through Deliver, so a caller never gets one from inside its own
 * call. Init has to come with a non-empty key before a video or a load can succeed, and an
 * interstitial has to be loaded before it is shown.
 */
#include "platform/AdSdk.h"

#include <nlohmann/json.hpp>

#include "engine/core/MessageQueue.h"
#include "engine/resources/Resources.h"

namespace platform {

AdSdk::AdSdk(std::string placementsPath) : placementsPath_(std::move(placementsPath)) {}

void AdSdk::SetRewardedCallbacks(RewardedCallbacks callbacks) { rewarded_ = std::move(callbacks); }
void AdSdk::SetInterstitialCallbacks(InterstitialCallbacks callbacks) { interstitial_ = std::move(callbacks); }
void AdSdk::SetShowHook(ShowHook hook) { showHook_ = std::move(hook); }
void AdSdk::SetUserId(std::string id) { userId_ = std::move(id); }

void AdSdk::Deliver(std::function<void()> work) {
    // The queued work holds only a weak reference to alive_, so work still waiting when the SDK is
    // destroyed is skipped instead of touching a dead `this`.
    std::weak_ptr<bool> alive = alive_;
    engine::RunOnMainThread([alive, work = std::move(work)] {
        if (alive.lock()) work();
    });
}

void AdSdk::SetFill(bool fill) {
    const bool wasAvailable = IsRewardedVideoAvailable();
    fill_ = fill;
    // Reports only a real change: before Init, switching fill leaves availability false either way
    // and nothing is sent.
    if (IsRewardedVideoAvailable() != wasAvailable) {
        const bool now = IsRewardedVideoAvailable();
        Deliver([this, now] {
            if (rewarded_.availabilityChanged) rewarded_.availabilityChanged(now);
        });
    }
}

void AdSdk::Init(const std::string& appKey) {
    // Cleared first, so a second Init keeps no placement from the earlier one.
    placements_.clear();
    defaultPlacement_.clear();
    try {
        const auto root = engine::Resources::ReadJson(engine::Resources::FileFor(placementsPath_, ".json"));
        if (root.is_object()) {
            defaultPlacement_ = root.value("defaultPlacement", "");
            for (const auto& p : root.value("placements", nlohmann::json::array()))
                placements_[p.at("name").get<std::string>()] = {p.at("rewardName").get<std::string>(),
                                                                p.at("rewardAmount").get<int>()};
        }
    } catch (const std::exception&) {
        placements_.clear();  // a broken configuration knows no placement
    }
    const bool wasAvailable = IsRewardedVideoAvailable();
    initialised_ = !appKey.empty();
    if (IsRewardedVideoAvailable() != wasAvailable)
        Deliver([this] {
            if (rewarded_.availabilityChanged) rewarded_.availabilityChanged(true);
        });
}

bool AdSdk::IsRewardedVideoAvailable() const { return initialised_ && fill_; }

std::optional<AdSdk::Reward> AdSdk::GetPlacementReward(const std::string& placement) const {
    auto it = placements_.find(placement);
    if (it == placements_.end()) return std::nullopt;
    return it->second;
}

void AdSdk::ShowRewardedVideo(const std::optional<std::string>& placement) {
    // An explicit name is used as it is, even an empty one; only a missing one falls back to the
    // default.
    const std::string name = placement.value_or(defaultPlacement_);
    std::string error;
    if (!IsRewardedVideoAvailable()) error = "no rewarded video available";
    else if (!placements_.count(name)) error = "unknown placement " + name;
    else if (!showHook_) error = "nothing can show the video";
    if (!error.empty()) {
        Deliver([this, error] {
            if (rewarded_.showFailed) rewarded_.showFailed(error);
        });
        return;
    }
    auto ad = std::make_shared<Placeholder>(*this, Placeholder::Kind::Rewarded, name);
    Deliver([this, ad] {
        if (rewarded_.opened) rewarded_.opened();
        if (rewarded_.started) rewarded_.started();
        // The hook is tested again because this runs later, when it may have been replaced by an
        // empty one.
        if (showHook_) showHook_(ad);
    });
}

void AdSdk::LoadInterstitial() {
    // A load asked for while one is pending is dropped; the pending one answers for both with a
    // single `ready`.
    if (interstitialLoading_) return;
    if (interstitialReady_) {
        // Asked again for the one it holds: it says so again.
        Deliver([this] {
            if (interstitial_.ready) interstitial_.ready();
        });
        return;
    }
    std::string error;
    if (!initialised_) error = "the SDK is not initialised";
    else if (!fill_) error = "no fill";
    if (!error.empty()) {
        Deliver([this, error] {
            if (interstitial_.loadFailed) interstitial_.loadFailed(error);
        });
        return;
    }
    interstitialLoading_ = true;
    Deliver([this] {
        // The flags change inside the delivery, so IsInterstitialReady turns true just before
        // `ready` is called, not when the load is requested.
        interstitialLoading_ = false;
        interstitialReady_ = true;
        if (interstitial_.ready) interstitial_.ready();
    });
}

bool AdSdk::ShowInterstitial() {
    if (!interstitialReady_ || !showHook_) {
        const std::string error = interstitialReady_ ? "nothing can show the ad" : "no interstitial is ready";
        Deliver([this, error] {
            if (interstitial_.showFailed) interstitial_.showFailed(error);
        });
        return false;
    }
    // Used up at once rather than in the delivery, so a second show straight after this one fails
    // until another load completes.
    interstitialReady_ = false;
    auto ad = std::make_shared<Placeholder>(*this, Placeholder::Kind::Interstitial, "Interstitial");
    Deliver([this, ad] {
        if (interstitial_.showSucceeded) interstitial_.showSucceeded();
        if (showHook_) showHook_(ad);
    });
    return true;
}

void AdSdk::Finish(Placeholder& ad, bool watched) {
    if (ad.kind() == Placeholder::Kind::Rewarded) {
        // Reward and placement are copied now, since the placeholder may be gone when the delivery
        // runs.
        const auto reward = GetPlacementReward(ad.placement());
        const std::string placement = ad.placement();
        Deliver([this, watched, reward, placement] {
            // An unknown placement has no reward, so even a watched video then reports only
            // `closed`.
            if (watched && reward && rewarded_.rewarded) rewarded_.rewarded(placement, *reward);
            if (rewarded_.closed) rewarded_.closed();
        });
    } else {
        Deliver([this] {
            if (interstitial_.closed) interstitial_.closed();
        });
    }
}

void AdSdk::Placeholder::Watch() {
    // alive_ is checked before sdk_ is used, because sdk_ is a plain reference that dangles once
    // the SDK is destroyed.
    if (finished_ || alive_.expired()) return;
    finished_ = true;
    sdk_.Finish(*this, true);
}

void AdSdk::Placeholder::Close() {
    if (finished_ || alive_.expired()) return;
    finished_ = true;
    sdk_.Finish(*this, false);
}

void AdSdk::Placeholder::Click() {
    // A click does not finish the ad, so it can be reported several times and Watch or Close still
    // works afterwards.
    if (finished_ || alive_.expired() || kind_ != Kind::Interstitial) return;
    // Captures the SDK's address, not `this`, as the placeholder may be released before the
    // delivery runs.
    sdk_.Deliver([sdk = &sdk_] {
        if (sdk->interstitial_.clicked) sdk->interstitial_.clicked();
    });
}

}  // namespace platform
