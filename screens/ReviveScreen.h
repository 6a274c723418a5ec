#pragma once

#include "ui/UIScreen.h"

/// Offers a paid revive after a crash, with a countdown.
class ReviveScreen : public engine::Serializable<ReviveScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// The countdown image's fill is seconds / 5.
    void SetCountdownTime(float seconds) { countdownFill_ = seconds / 5.0f; }
    [[nodiscard]] float countdownFill() const { return countdownFill_; }

    /// True only when the run's revive count is below the maximum, the skater is off the start
    /// section, the travelled distance is above 0.75 times the best or above 2000 m, and a
    /// rewarded video is available or the player owns at least 1 key.
    [[nodiscard]] static bool IsReviveEligible();

private:
    float countdownFill_ = 0;
};
