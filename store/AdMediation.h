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

    /// Whether a rewarded video is ready to be shown. No SDK is attached yet: never.
    [[nodiscard]] static bool IsRewardedVideoAvailable() { return false; }
    /// Whether the SDK was started (when the component started, with a key).
    [[nodiscard]] bool started() const { return started_; }

protected:
    void Awake() override { instance = this; }
    void Start() override { started_ = !applicationKey.empty(); }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    bool started_ = false;
};
