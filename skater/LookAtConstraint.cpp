/*
 * Turns the transform smoothly towards a target and then limits its local angles. `SetTarget`
 * seeds the remembered rotation, and `LateUpdate` moves that rotation on each frame, independently
 * of the pose the animation has written since.
 */
#include "skater/LookAtConstraint.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

namespace {
// `fmod` keeps the sign of its input, so −45 needs the added turn to become 315.
float Wrap360(float degrees) {
    const float w = std::fmod(degrees, 360.0f);
    return w < 0.0f ? w + 360.0f : w;
}

/// Angles in (180, 360 − high) go to 360 − high, in (low, 180) to low; 180 itself stays.
float ClampAngle(float degrees, float low, float high) {
    const float a = Wrap360(degrees);
    if (a > 180.0f && a < 360.0f - high) return 360.0f - high;
    if (a > low && a < 180.0f) return low;
    return a;
}
}  // namespace

void LookAtConstraint::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "orientationXConstraint", orientationXConstraint);
    engine::Field(v, "orientationYConstraint", orientationYConstraint);
    engine::Field(v, "orientationZConstraint", orientationZConstraint);
    engine::Field(v, "lookRate", lookRate);
    engine::Field(v, "minPitchAngle", minPitchAngle);
    engine::Field(v, "maxPitchAngle", maxPitchAngle);
    engine::Field(v, "maxYawAngle", maxYawAngle);
    engine::Field(v, "maxRollAngle", maxRollAngle);
    engine::Field(v, "target", target);
}

void LookAtConstraint::SetTarget(engine::Transform* newTarget) {
    target = newTarget;
    // Clearing the target skips this; the next target seeds the rotation afresh.
    if (newTarget) lastTargetRotation = transform().rotation();
}

glm::vec3 LookAtConstraint::Clamp(glm::vec3 e) const {
    if (orientationXConstraint) e.x = ClampAngle(e.x, minPitchAngle, maxPitchAngle);
    if (orientationYConstraint) e.y = ClampAngle(e.y, maxYawAngle, maxYawAngle);
    if (orientationZConstraint) e.z = ClampAngle(e.z, maxRollAngle, maxRollAngle);
    return e;
}

void LookAtConstraint::LateUpdate() {
    const engine::Transform* t = target.get();
    if (!t) return;
    const glm::vec3 to = t->position() - transform().position();
    // A target at the transform's own position has no direction, so the last one is kept instead
    // of normalizing zero.
    if (glm::length(to) > 0.0f) targetVector = glm::normalize(to);
    const glm::quat look = engine::Quat::Slerp(lastTargetRotation, engine::Quat::LookRotation(targetVector),
                                               engine::Time::deltaTime() * lookRate);
    transform().SetRotation(look);
    // Stored before the clamp, so the smoothing runs on towards a target outside the limits
    // instead of restarting from the limited pose.
    lastTargetRotation = look;
    transform().SetLocalEulerAngles(Clamp(transform().localEulerAngles()));
}
