/*
 * Hands the skater's tuning values to a field visitor, each as a key with a reference to its
 * member. The asset's own list ends with the board and grind groups, which have lists of their
 * own, so their keys are separate from the top level. A value left out of these lists does not
 * reach the visitor and stays at its default from the header.
 */
#include "skater/SkateMovementData.h"

#include "engine/resources/Fields.h"

using engine::Field;

// The string is the key and the member is the storage, so renaming a member leaves stored data
// readable as long as its string stays the same.
void SkateMovementData::BoardSettings::VisitFields(engine::FieldVisitor& v) {
    Field(v, "startSpeed", startSpeed);
    Field(v, "groundSpeed", groundSpeed);
    Field(v, "overspeedSlope", overspeedSlope);
    Field(v, "maxOverSpeed", maxOverSpeed);
    Field(v, "dragModifier", dragModifier);
    Field(v, "lowSpeedTurn", lowSpeedTurn);
    Field(v, "highSpeedTurn", highSpeedTurn);
    Field(v, "maxSpeedSteerDamp", maxSpeedSteerDamp);
    Field(v, "minSpeedSteerDamp", minSpeedSteerDamp);
    Field(v, "maxSpeedNoSteerDamp", maxSpeedNoSteerDamp);
    Field(v, "minSpeedNoSteerDamp", minSpeedNoSteerDamp);
    Field(v, "maxRollAngle", maxRollAngle);
}

void SkateMovementData::GrindSettings::VisitFields(engine::FieldVisitor& v) {
    Field(v, "endZone", endZone);
    Field(v, "snapSpeed", snapSpeed);
    Field(v, "minSnapDistance", minSnapDistance);
    Field(v, "maxSnapDistance", maxSnapDistance);
    Field(v, "snapBelowCutoff", snapBelowCutoff);
    Field(v, "assistLookAhead", assistLookAhead);
    Field(v, "assistNearRange", assistNearRange);
    Field(v, "assistRange", assistRange);
    Field(v, "assistBelowCutoff", assistBelowCutoff);
    Field(v, "pathCooldown", pathCooldown);
}

void SkateMovementData::VisitFields(engine::FieldVisitor& v) {
    Field(v, "fallGravityModifier", fallGravityModifier);
    Field(v, "directionAssistSpeed", directionAssistSpeed);
    Field(v, "velocityAssistSpeed", velocityAssistSpeed);
    Field(v, "velocityAssistCurve", velocityAssistCurve);
    Field(v, "maxJumpVelocity", maxJumpVelocity);
    // UpdateAnimation also divides by this to scale the air blend, so it has to stay above zero
    // even for a skater who should barely jump.
    Field(v, "jumpForce", jumpForce);
    Field(v, "ungroundDistance", ungroundDistance);
    Field(v, "groundRaycastDistance", groundRaycastDistance);
    // Rotate divides the ground distance by this, so it must not be zero.
    Field(v, "prepareToGroundDistance", prepareToGroundDistance);
    // Translate divides by y to get the lean angle, and the minus sign there expects y to be
    // negative.
    Field(v, "gravity", gravity);
    Field(v, "boardRollRate", boardRollRate);
    Field(v, "surfaceAlignmentRate", surfaceAlignmentRate);
    Field(v, "gravityAlignmentRate", gravityAlignmentRate);
    Field(v, "turnCrashThreshold", turnCrashThreshold);
    Field(v, "jumpCooldown", jumpCooldown);
    Field(v, "jumpBufferWindow", jumpBufferWindow);
    Field(v, "jumpUngroundWindow", jumpUngroundWindow);
    Field(v, "jumpTrickHoldPeriod", jumpTrickHoldPeriod);
    Field(v, "maxWallHitAngle", maxWallHitAngle);
    Field(v, "maxWallSlope", maxWallSlope);
    // The spelling is part of the key; changing it here alone would no longer match data stored
    // under this name.
    Field(v, "enviornmentReboundAngle", enviornmentReboundAngle);
    Field(v, "reviveInvulnerabilityTime", reviveInvulnerabilityTime);
    Field(v, "softLandThreshold", softLandThreshold);
    Field(v, "characterOffsetRotationSpeed", characterOffsetRotationSpeed);
    Field(v, "characterOffsetTranslateSpeed", characterOffsetTranslateSpeed);
    Field(v, "trickHintRange", trickHintRange);
    Field(v, "trickHintFadeTime", trickHintFadeTime);
    Field(v, "trickHintColor", trickHintColor);
    Field(v, "trickFinaliseTime", trickFinaliseTime);
    Field(v, "boardSettings", boardSettings);
    Field(v, "grindSettings", grindSettings);
}
