// The skate controller's turning, direction assist, translation and speed law.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animation/Spline.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "skater/SkateController.h"
#include "skater/SkateMovementData.h"

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
}  // namespace

// Blends by the square of the speed, so steering stays quick until near cruise. With the defaults,
// half of cruise speed gives a blend of 0.25 and 168.75 degrees per second at full lean. A
// groundSpeed of zero takes the high-speed rate instead of dividing by it.
void SkateController::RefreshTurnRate() {
    const auto& b = cfg().boardSettings;
    const float speed2 = glm::dot(velocity, velocity);
    const float t = groundSpeed > 0.0f ? speed2 / (groundSpeed * groundSpeed) : 1.0f;
    rotVel = leanFactor * engine::Mathf::Lerp(b.lowSpeedTurn, b.highSpeedTurn, t);
}

// One source sets the facing in each state: the skid spin, the rail, the steering, or the flight
// direction. A ghost's transform is left alone when steering or flying, but rotVel is still
// refreshed because Translate derives the lean from it.
void SkateController::Rotate(float step) {
    engine::Transform& xf = transform();
    const SkateMovementData& c = cfg();
    if (isSkiddingOut_) {
        const glm::quat q = xf.rotation();
        xf.SetRotation(q * engine::Quat::AngleAxis(static_cast<float>(skidDirection) * SKID_ROTATE_SPEED * step,
                                                   q * kUp));
    } else if (isGrinding()) {
        xf.SetRotation(grind.orientation);
    } else if (isGrounded_) {
        RefreshTurnRate();
        if (!bGhost()) {
            const glm::quat q = xf.rotation();
            xf.SetRotation(q * engine::Quat::AngleAxis(rotVel * step, q * kUp));
        }
    } else {
        const glm::vec3 v = engine::Vec::Normalized(velocity);
        const glm::vec3 flat(v.x, 0.0f, v.z);
        const glm::vec3 side = glm::cross(groundNormal, flat);
        // The two cross products lay the horizontal travel direction into the plane of the ground
        // below.
        const glm::vec3 ahead = glm::cross(side, groundNormal);
        // A straight vertical fall has no horizontal direction to look along, so the facing is
        // kept.
        if (flat != glm::vec3(0.0f)) {
            // The closer the ground, the more the up axis follows its normal. At height 2 with a
            // distance of 5, t is 0.4 and the up axis is 0.6 of the way there.
            const float t = std::clamp(groundDistance / c.prepareToGroundDistance, 0.0f, 1.0f);
            const glm::vec3 u = engine::Vec::Slerp(kUp, groundNormal, 1.0f - t);
            const glm::quat target = engine::Quat::LookRotation(ahead, u);
            if (!bGhost()) xf.SetRotation(engine::Quat::Lerp(xf.rotation(), target, c.gravityAlignmentRate * step));
        }
        boardRoll = engine::Mathf::Lerp(boardRoll, 0.0f, c.gravityAlignmentRate * step);
        if (auto* root = boardRoot_.get())
            root->SetLocalRotation(engine::Quat::AngleAxis(boardRoll * kRadToDeg, {0, 0, 1}));
        RefreshTurnRate();
    }
    const glm::vec3 up = xf.up();
    // Measured after the turn, so it describes this step's facing. On level ground, 60 degrees off
    // the section gives 1 - 0.5 = 0.5.
    sectionForwardOffset = 1.0f - glm::dot(engine::Vec::ProjectOnPlane(sectionForward, up), xf.forward());
}

// In the air the velocity itself is bent. On the ground only the facing turns, and UpdateVelocity
// then lays the speed along it.
void SkateController::UpdateDirectionAssist(float step) {
    if (!directionAssist) return;
    engine::Transform& xf = transform();
    if (!isGrounded_) {
        // Without a config asset the curve reads 0, so the airborne assist does nothing.
        SkateMovementData* c = config_.get();
        const float curve = c ? c->velocityAssistCurve.Evaluate(directionAssistStrength) : 0.0f;
        const float factor = cfg().velocityAssistSpeed * curve * step;
        // The direction is scaled by the current speed, so it must have unit length for the speed
        // to be kept.
        velocity = engine::Vec::Slerp(velocity, *directionAssist * glm::length(velocity), factor);
    } else {
        const glm::vec3 u = xf.rotation() * kUp;
        const glm::vec3 d = engine::Vec::ProjectOnPlane(*directionAssist, u);
        xf.SetRotation(engine::Quat::RotateTowards(xf.rotation(), engine::Quat::LookRotation(d, u),
                                                   cfg().directionAssistSpeed * directionAssistStrength * step));
    }
}

void SkateController::Translate(float step) {
    engine::Transform& xf = transform();
    const glm::vec3 p = xf.position();
    glm::vec3 next;
    if (isGrinding()) {
        boardLeanRoll = 0.0f;
        currentLeanAngle = 0.0f;
        grind.distance += glm::length(velocity) * step;
        const engine::Spline* path = grind.path.get();
        if (path) grind.position = path->GetWorldPointAtDistance(grind.distance);
        // Closes the gap to the rail at snapSpeed rather than jumping onto it.
        next = engine::Vec::MoveTowards(p + velocity * step, grind.position, cfg().grindSettings.snapSpeed * step);
        // At the end of the path, or when the path is gone, the last position is written before
        // the grind ends and contact is dropped.
        if (!path || grind.distance >= path->length()) {
            if (!bGhost()) xf.SetPosition(next);
            EndGrindMode();
            Unground();
            return;
        }
    } else {
        const float speed = glm::length(velocity);
        const float w = rotVel * kDegToRad;
        // The angle at which gravity balances the turn. At 17.5 m/s and 90 degrees per second this
        // is atan(27.5 / 9.8), about 70 degrees, stored in radians.
        const float lean = std::atan(-(speed * w) / cfg().gravity.y);
        const float old = currentLeanAngle;
        const glm::quat q = xf.rotation();
        // Shifts the root by the change in lean since the last step, not by the whole lean, so
        // leaning over and back cancels out while the orientation stays the same.
        const glm::vec3 offset = (q * glm::vec3(1, 0, 0)) * ((std::sin(old) - std::sin(lean)) * 0.35f) +
                                 (q * kUp) * ((std::cos(old) - std::cos(lean)) * 0.35f * 0.75f);
        currentLeanAngle = lean;
        const float maxRoll = cfg().boardSettings.maxRollAngle * kDegToRad;
        // A standing board has no turn radius, hence the guard on the division. At 17.5 m/s and 90
        // degrees per second the ratio is 0.0898, just over the default limit of 0.0873.
        boardLeanRoll = speed > std::numeric_limits<float>::denorm_min() ? std::clamp(w / speed, -maxRoll, maxRoll) : 0.0f;
        next = p + velocity * step + offset;
    }
    if (!bGhost()) xf.SetPosition(next);
}

void SkateController::UpdateVelocity(float step) {
    const SkateMovementData& c = cfg();
    if (isGrinding()) {
        float speed = glm::length(velocity);
        if (const GrindRail* rail = grind.activeGrind.get(); rail && rail->useCustomSpeed)
            speed = engine::Mathf::Lerp(speed, rail->customSpeed, rail->customSpeedSmoothing * step);
        velocity = (grind.orientation * glm::vec3(0, 0, 1)) * speed;
    } else if (isSkiddingOut_) {
        // The factor depends on the step alone, so the speed shrinks by a share each call. A step
        // as long as SKID_DURATION stops him at once.
        const float k = std::clamp(1.0f - step / SKID_DURATION, 0.0f, 1.0f);
        velocity = engine::Vec::ProjectOnPlane(velocity, groundNormal) * (k * k);
    } else if (!isGrounded_) {
        const float g = c.gravity.y * step;
        velocity.y += velocity.y < 0.0f ? g * c.fallGravityModifier : g;
        // Full lean bends the flight path by 30 degrees per second. Only x and z are rotated, so
        // horizontal and vertical speed are unchanged.
        const float a = leanFactor * 0.5235988f * step;
        const float x = velocity.x;
        const float z = velocity.z;
        velocity.x = std::cos(a) * x + std::sin(a) * z;
        velocity.z = std::cos(a) * z - std::sin(a) * x;
    } else {
        const float speed = glm::length(velocity);
        const glm::vec3 f = transform().forward();
        // Negative, as gravity.y is. It is zero up to 0.8 of groundSpeed, has factor 1 at
        // groundSpeed and 6 at twice that. With a dragModifier of 1, a descent of overspeedSlope
        // degrees therefore just holds cruise speed.
        const float drag = c.gravity.y * std::sin(overspeedSlope * kDegToRad) *
                           std::max(0.0f, 5.0f * speed / groundSpeed - 4.0f) * c.boardSettings.dragModifier;
        const float slope = f.y * c.gravity.y;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        const float next = std::clamp(speed + (drag + slope) * step, groundSpeed, std::max(groundSpeed, maxOverspeed));
        velocity = f * next;
    }
}

// The first context to set an assist owns it, and calls from others are ignored until that owner
// clears it. With no owner, any caller may set it.
void SkateController::SetDirectionAssist(glm::vec3 direction, engine::GameObject* context, float strength) {
    if (directionAssistContext && directionAssistContext.get() != context) return;
    directionAssistStrength = strength;
    directionAssist = direction;
    directionAssistContext = context;
}

void SkateController::ClearDirectionAssist(engine::GameObject* context) {
    if (!directionAssist) return;
    if (directionAssistContext && directionAssistContext.get() != context) return;
    directionAssist.reset();
    directionAssistContext = nullptr;
}

bool SkateController::canSetDirectionAssist(engine::GameObject* context) const {
    return !directionAssistContext || directionAssistContext.get() == context;
}

// Unlike canSetDirectionAssist, this is false while nobody owns the assist.
bool SkateController::isDirectionAssistContext(engine::GameObject* context) const {
    return directionAssistContext && directionAssistContext.get() == context;
}
