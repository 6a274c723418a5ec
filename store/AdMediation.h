#pragma once

#include <string>

#include "engine/resources/Serializable.h"

/// The rewarded-video component on the "Global" object. Its application key is set by the
/// start-up before the component is added; the SDK starts with it when the component starts.
class AdMediation : public engine::Serializable<AdMediation> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// The ad-mediation SDK's application key (a setting; never logged).
    static inline std::string applicationKey;
    static inline AdMediation* instance = nullptr;

    /// Whether the SDK has a rewarded video ready; false without the SDK.
    [[nodiscard]] static bool IsRewardedVideoAvailable();
    /// Starts the ad SDK once: its interstitial callbacks, then initialisation with the key.
    /// Without the platform there is no SDK and nothing starts.
    static void StartSdk();
    /// Whether the SDK was started (when the component started, with a key).
    [[nodiscard]] bool started() const { return started_; }

protected:
    void Awake() override { instance = this; }
    void Start() override {
        StartSdk();
        started_ = sdkStarted_;
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    bool started_ = false;
    static inline bool sdkStarted_ = false;
    static inline const void* sdkOwner_ = nullptr;  // the SDK object the callbacks were given to
};
