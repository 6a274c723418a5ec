#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

/// The ad-mediation SDK stand-in: rewarded videos and interstitials, each shown as a
/// full-screen placeholder that the canvas draws (the show hook) and the player watches or
/// closes. Placements and their rewards come from "Platform/AdPlacements" under content/.
///
/// Every callback is delivered on the main thread in a later frame (through
/// engine::RunOnMainThread), in the order the SDK raised them:
/// - rewarded, watched: opened, started, rewarded (placement, reward), closed;
/// - rewarded, closed early: opened, started, closed;
/// - interstitial: ready (or loadFailed) after a load; showSucceeded, then closed (or clicked
///   before it) after a show; showFailed when nothing is ready or nothing can show it.
/// Without an application key (an empty `Init`), without fill, or without a show hook, shows
/// fail (rewarded videos then never open). Calls from the main thread only.
class AdSdk {
public:
    struct Reward {
        std::string name;
        int amount = 0;
    };
    struct RewardedCallbacks {
        std::function<void()> opened, started, closed;
        std::function<void(const std::string& placement, const Reward& reward)> rewarded;
        std::function<void(bool available)> availabilityChanged;
        std::function<void(const std::string& error)> showFailed;
    };
    struct InterstitialCallbacks {
        std::function<void()> ready, showSucceeded, clicked, closed;
        std::function<void(const std::string& error)> loadFailed, showFailed;
    };

    /// One ad on screen. `Watch` plays it to the end (a rewarded video pays its reward), `Close`
    /// leaves early, `Click` taps it (interstitials). After the first `Watch` or `Close` the
    /// placeholder is finished and ignores further calls, as it does once the SDK is gone.
    class Placeholder {
    public:
        enum class Kind { Rewarded, Interstitial };
        Placeholder(AdSdk& sdk, Kind kind, std::string placement)
            : sdk_(sdk), alive_(sdk.alive_), kind_(kind), placement_(std::move(placement)) {}
        void Watch();
        void Close();
        void Click();
        [[nodiscard]] Kind kind() const { return kind_; }
        [[nodiscard]] const std::string& placement() const { return placement_; }
        [[nodiscard]] bool finished() const { return finished_; }

    private:
        AdSdk& sdk_;
        std::weak_ptr<bool> alive_;  // a placeholder kept after the SDK is gone does nothing
        Kind kind_;
        std::string placement_;
        bool finished_ = false;
    };
    using ShowHook = std::function<void(std::shared_ptr<Placeholder>)>;

    explicit AdSdk(std::string placementsPath = "Platform/AdPlacements");

    void SetRewardedCallbacks(RewardedCallbacks callbacks);
    void SetInterstitialCallbacks(InterstitialCallbacks callbacks);
    /// The canvas's placeholder drawer.
    void SetShowHook(ShowHook hook);
    /// Tests: whether the ad network has ads to give (default true).
    void SetFill(bool fill);

    void SetUserId(std::string id);
    /// Starts the SDK; an empty key leaves it unable to show ads. Reads the placements (a
    /// missing or malformed file leaves none, so every placement is unknown).
    void Init(const std::string& appKey);
    [[nodiscard]] bool initialised() const { return initialised_; }
    void ValidateIntegration() { integrationValidated_ = true; }
    [[nodiscard]] bool integrationValidated() const { return integrationValidated_; }
    void SetPaused(bool paused) { paused_ = paused; }
    [[nodiscard]] bool paused() const { return paused_; }

    [[nodiscard]] bool IsRewardedVideoAvailable() const;
    /// The reward the placement pays; none for a placement the SDK does not know.
    [[nodiscard]] std::optional<Reward> GetPlacementReward(const std::string& placement) const;
    /// Shows a rewarded video for `placement`, or the default placement when none is given.
    void ShowRewardedVideo(const std::optional<std::string>& placement = std::nullopt);

    void LoadInterstitial();
    [[nodiscard]] bool IsInterstitialReady() const { return interstitialReady_; }
    /// Shows the ready interstitial; false (and "showFailed" in a later frame) when none is
    /// ready or nothing can show it, so a caller never counts an ad that was not put on screen.
    bool ShowInterstitial();

private:
    friend class Placeholder;
    void Finish(Placeholder& ad, bool watched);
    void Deliver(std::function<void()> work);

    std::string placementsPath_;
    std::map<std::string, Reward> placements_;
    std::string defaultPlacement_;
    RewardedCallbacks rewarded_;
    InterstitialCallbacks interstitial_;
    ShowHook showHook_;
    std::string userId_;
    bool fill_ = true;
    bool initialised_ = false;
    bool integrationValidated_ = false;
    bool paused_ = false;
    bool interstitialLoading_ = false;
    bool interstitialReady_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // deliveries after destruction do nothing
};

}  // namespace platform
