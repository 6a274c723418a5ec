#pragma once
// One trick's definition, loaded from the tricks folder.

#include <string>

#include "engine/math/AnimationCurve.h"
#include "engine/resources/Asset.h"
#include "skater/CurveKeys.h"
#include "skater/SkaterTrick.h"

namespace engine {
class FieldVisitor;
}

/// One trick asset. The trick controller keys them by `id`.
class TrickData : public engine::DataAsset {
public:
    enum class Priority : std::int32_t { Low = 10, Medium = 20, High = 30 };

    void VisitFields(engine::FieldVisitor& v) override;

    SkaterTrick id = SkaterTrick::None;
    float duration = 0.0f;        ///< seconds; also the full length of the trick's slow motion
    float speed = 1.0f;           ///< animation tuning; the trick controller does not read it
    bool isOneshot = false;       ///< the request is used up when the trick starts
    std::string title;            ///< shown in the trick chain text
    SkaterTrickType type = SkaterTrickType::Air;
    bool trackFeet = false;       ///< while it plays the feet follow the animation, not the deck
    Priority priority = Priority::Medium;
    bool immediate = false;       ///< an accepted request cancels the playing trick at once
    int startCoinReward = 0;      ///< coins when the trick starts (0 = none)
    int endCoinReward = 0;        ///< coins when it ends (0 = none)
    float holdCoinsPerSec = 0.0f; ///< coins per second of play (0 = none)
    bool applyUpForce = false;    ///< carried for the animation; the trick controller does not read it
    bool timeSlow = false;        ///< the trick runs in slow motion
    bool useCustomSlowMo = false; ///< the four values below instead of the controller's
    float customSlowMoScale = 0.75f;
    float customSlowMoChangeDuration = 0.05f;  ///< seconds of ease in and of ease out
    CurveKeys customSlowMoEnter;  ///< no keys: linear 0 to 1
    CurveKeys customSlowMoExit;   ///< no keys: linear 1 to 0

    /// The ease-in curve of the custom slow motion (linear 0 to 1 without keys).
    [[nodiscard]] engine::AnimationCurve slowMoEnterCurve() const;
    /// The ease-out curve of the custom slow motion (linear 1 to 0 without keys).
    [[nodiscard]] engine::AnimationCurve slowMoExitCurve() const;
};
