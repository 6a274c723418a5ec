#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"

namespace platform {
class AdSdk;
}

/// Rewarded videos, and the start of the ad-mediation SDK for interstitials. A component the
/// start-up adds to the "Global" object after storing the application key; all of its state is
/// static. A caller that shows a video always gets its closed callback, and its reward callback
/// once: with the placement's reward, or with "NoReward" and 0 when none came (8 s of real time
/// without the video opening, or 1 s after a close without a reward). Main thread only; the
/// SDK's callbacks arrive on the main thread.
///
/// Callers' contract: a caller that mutes the game for the video unmutes it in `onClosed`; the
/// reward counts only when its name is the expected one and its amount is above 0.
class AdMediation : public engine::Serializable<AdMediation> {
public:
    using RewardCallback = std::function<void(const std::string& rewardName, std::int32_t rewardAmount)>;
    using ClosedCallback = std::function<void()>;

    /// Seconds of real time a requested video may take to open.
    static constexpr float VIDEO_TIMEOUT_SECONDS = 8.0f;
    /// Seconds of real time a reward may come after the close.
    static constexpr float REWARD_GRACE_SECONDS = 1.0f;
    /// The result texts reported to analytics.
    static constexpr const char* NO_REWARD_RESULT = "SkaterNoReward";
    static constexpr const char* REWARD_RESULT_PREFIX = "SkaterReward";

    void VisitFields(engine::FieldVisitor&) {}

    /// The ad-mediation application key (a setting; never logged). Empty: no rewarded videos.
    static inline std::string mediationAppKey;
    /// The start-up's name for the same key.
    static inline std::string& applicationKey = mediationAppKey;
    static inline RewardCallback rewardVideoResultCallback;
    static inline ClosedCallback rewardVideoClosedCallback;
    /// Armed by a request, disarmed when the video opens or starts, or when the time-out fires.
    static inline bool bShouldTimeOut = false;
    /// The SDK's start was requested.
    static inline bool bMediationStarted = false;
    /// Raised with every availability change the SDK reports.
    static inline std::function<void(bool available)> onVideoAvailabilityChanged;
    static inline AdMediation* instance = nullptr;

    /// Starts the SDK once (also from `InterstitialAd::LoadAd`), and again for a new platform
    /// whose SDK is not initialised.
    static void MediationInit();
    /// Starts the platform's SDK now: its callbacks, initialisation with the key, the
    /// integration check; the advertising identifier becomes the user id when it arrives.
    /// Marks the start requested; without a platform nothing else happens.
    static void StartSdk();
    /// False without a key; else whether the SDK has a rewarded video.
    [[nodiscard]] static bool IsRewardedVideoAvailable();
    /// The reward amount of the placement; 0 for a placement the SDK does not know.
    /// `expectedReward` is not consulted.
    [[nodiscard]] static std::int32_t GetRewardAmount(const std::string& placementName, std::int32_t expectedReward);
    /// Shows a video for the placement (none: the SDK's default). The callbacks replace any
    /// pending ones (those never fire). `rewardName` and `rewardAmount` are not consulted.
    static void ShowRewardedVideo(RewardCallback onReward, ClosedCallback onClosed,
                                  const std::optional<std::string>& placementName, const std::string& rewardName,
                                  std::int32_t rewardAmount);
    /// Deliver the pending callback once, clearing it first.
    static void RewardVideoResult(const std::string& rewardName, std::int32_t rewardAmount);
    static void RewardVideoClosed();
    [[nodiscard]] static std::string identifierForVendor() { return "anon"; }

    /// Whether the SDK's start was requested.
    [[nodiscard]] bool started() const { return bMediationStarted; }
    /// The SDK stand-in of the living platform, or null.
    [[nodiscard]] static platform::AdSdk* Sdk();
    /// Forgets every state (a fresh process; tests).
    static void ResetForTests();

protected:
    void Awake() override { instance = this; }
    void Start() override { MediationInit(); }
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    static void OnRewarded(const std::string& rewardName, std::int32_t amount);
    static void OnClosed();
    static engine::Routine VideoTimeout();
    static engine::Routine RewardGrace();
    static void DeliverNoReward();
};
