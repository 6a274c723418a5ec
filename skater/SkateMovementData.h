#pragma once
// The skater's tuning asset: speeds, steering, jump timings, ground and grind settings.

#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "engine/resources/Asset.h"
#include "skater/CurveKeys.h"

namespace engine {
class FieldVisitor;
}

/// Tuning of one skater, made in the editor. The values below are what a new asset gets.
/// Angles are degrees, turn rates degrees per second, times seconds, speeds metres per second.
class SkateMovementData : public engine::DataAsset {
public:
    /// Speeds and steering of the board.
    struct BoardSettings {
        float startSpeed = 1.0f;         ///< speed given at load
        float groundSpeed = 17.5f;       ///< cruise speed, also the lowest grounded speed
        float overspeedSlope = 5.0f;     ///< degrees; sets the drag above cruise speed
        float maxOverSpeed = 35.0f;      ///< top speed
        float dragModifier = 1.0f;
        float lowSpeedTurn = 195.0f;     ///< degrees/s at full steering when slow
        float highSpeedTurn = 90.0f;     ///< degrees/s at full steering at or above cruise speed
        float maxSpeedSteerDamp = 0.4f;  ///< smooth time of a reversing steer at cruise speed
        float minSpeedSteerDamp = 0.1f;  ///< smooth time of a reversing steer at rest
        float maxSpeedNoSteerDamp = 0.25f;
        float minSpeedNoSteerDamp = 0.25f;
        float maxRollAngle = 5.0f;       ///< degrees of deck roll in a turn
        void VisitFields(engine::FieldVisitor& v);
    };

    /// Rail snapping and the rail direction assist.
    struct GrindSettings {
        float endZone = 1.0f;
        float snapSpeed = 20.0f;
        float minSnapDistance = 0.1f;
        float maxSnapDistance = 1.0f;
        float snapBelowCutoff = 0.5f;
        float assistLookAhead = 3.0f;
        float assistNearRange = 2.0f;
        float assistRange = 4.0f;
        float assistBelowCutoff = -0.05f;
        float pathCooldown = 1.0f;
        void VisitFields(engine::FieldVisitor& v);
    };

    void VisitFields(engine::FieldVisitor& v) override;

    float fallGravityModifier = 1.0f;   ///< gravity factor while falling
    float directionAssistSpeed = 180.0f;///< degrees/s of the grounded direction assist
    float velocityAssistSpeed = 10.0f;  ///< rate of the airborne velocity assist
    CurveKeys velocityAssistCurve;      ///< over the assist strength; no keys reads 0
    float maxJumpVelocity = 10.0f;      ///< cap of the vertical speed after a jump
    float jumpForce = 7.0f;             ///< upward speed a jump adds
    float ungroundDistance = 0.1f;      ///< truck height above which contact is lost
    float groundRaycastDistance = 5.0f; ///< ground ray length below the trucks
    float prepareToGroundDistance = 5.0f;///< height below which the airborne skater turns to the ground
    glm::vec3 gravity{0.0f, -9.8f, 0.0f};///< only y is used
    float boardRollRate = 16.0f;
    float surfaceAlignmentRate = 15.0f;
    float gravityAlignmentRate = 15.0f;
    /// `sectionForwardOffset` (0 along the street, 2 backwards) above which a skid starts. A new
    /// asset's 0 skids on the first turn; the shipped asset sets a playable value.
    float turnCrashThreshold = 0.0f;
    float jumpCooldown = 0.5f;          ///< after a landing from a jump, before the next
    float jumpBufferWindow = 0.1f;      ///< a press this long before a landing still jumps
    float jumpUngroundWindow = 0.2f;    ///< a jump is still allowed this long after losing contact
    float jumpTrickHoldPeriod = 0.2f;   ///< holding this long in the air starts an air trick
    float maxWallHitAngle = 15.0f;      ///< a steeper wall hit crashes
    float maxWallSlope = 60.0f;         ///< steeper ground is no ground
    float enviornmentReboundAngle = 15.0f;
    float reviveInvulnerabilityTime = 3.0f;
    float softLandThreshold = 5.0f;     ///< landing force below which the soft landing plays
    float characterOffsetRotationSpeed = 10.0f;  ///< read by nothing
    float characterOffsetTranslateSpeed = 10.0f; ///< read by nothing
    float trickHintRange = 60.0f;
    float trickHintFadeTime = 2.0f;
    engine::Color trickHintColor{0.0f, 0.0f, 0.0f, 0.0f};
    float trickFinaliseTime = 0.5f;
    BoardSettings boardSettings;
    GrindSettings grindSettings;
};
