/*
 * Ties each setting of a trick asset to a text key for a field visitor, and builds the two
 * slow-motion curves from their key lists at each call.
 */
#include "skater/TrickData.h"

#include "engine/resources/Fields.h"

void TrickData::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "id", id);
    engine::Field(v, "duration", duration);
    engine::Field(v, "speed", speed);
    engine::Field(v, "isOneshot", isOneshot);
    engine::Field(v, "title", title);
    engine::Field(v, "type", type);
    engine::Field(v, "trackFeet", trackFeet);
    engine::Field(v, "priority", priority);
    engine::Field(v, "immediate", immediate);
    engine::Field(v, "startCoinReward", startCoinReward);
    engine::Field(v, "endCoinReward", endCoinReward);
    engine::Field(v, "holdCoinsPerSec", holdCoinsPerSec);
    engine::Field(v, "applyUpForce", applyUpForce);
    engine::Field(v, "timeSlow", timeSlow);
    engine::Field(v, "useCustomSlowMo", useCustomSlowMo);
    engine::Field(v, "customSlowMoScale", customSlowMoScale);
    engine::Field(v, "customSlowMoChangeDuration", customSlowMoChangeDuration);
    engine::Field(v, "customSlowMoEnter", customSlowMoEnter);
    engine::Field(v, "customSlowMoExit", customSlowMoExit);
}

// An empty key list falls back to the line from (0, 0) to (1, 1), so halfway in gives 0.5.
engine::AnimationCurve TrickData::slowMoEnterCurve() const {
    return customSlowMoEnter.ToCurve(engine::AnimationCurve::Linear(0, 0, 1, 1));
}

// The fallback runs the other way, from 1 at time 0 to 0 at time 1, so a quarter of the way out
// gives 0.75.
engine::AnimationCurve TrickData::slowMoExitCurve() const {
    return customSlowMoExit.ToCurve(engine::AnimationCurve::Linear(0, 1, 1, 0));
}
