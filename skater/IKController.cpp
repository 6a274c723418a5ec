/*
 * Solves a two-bone limb analytically in the space of `bone0`. `Awake` measures the bone lengths
 * and builds three perpendicular axes from the rest pose; `Resolve` uses them to get the knee bend
 * from the law of cosines, then the turn within the bend plane and the swing out of it.
 */
#include "skater/IKController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/resources/Fields.h"

namespace {
constexpr float kRadToDeg = 57.29578f;
}

void IKController::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "target", target);
}

void IKController::Awake() {
    engine::Transform& end = transform();
    bone2 = end.parent();
    bone1 = bone2 ? bone2->parent() : nullptr;
    bone0 = bone1 ? bone1->parent() : nullptr;
    if (!bone0) return;
    // Both joints are zeroed before measuring, because the points below and the angles in
    // `Resolve` all count from this pose.
    bone1->SetLocalRotation(glm::quat(1, 0, 0, 0));
    bone2->SetLocalRotation(glm::quat(1, 0, 0, 0));
    length1 = glm::length(bone2->localPosition());
    length2 = glm::length(end.localPosition());
    const glm::vec3 p1 = bone0->InverseTransformPoint(bone1->position());
    const glm::vec3 p2 = bone0->InverseTransformPoint(bone2->position());
    const glm::vec3 pe = bone0->InverseTransformPoint(end.position());
    if (length1 <= 0.0f || length2 <= 0.0f) return;
    bone1Dir = (p2 - p1) / length1;
    const glm::vec3 v = (pe - p2) / length2;
    const glm::vec3 pole = glm::cross(v, bone1Dir);
    // A leg that is straight at rest has a zero cross product and so no bend plane of its own.
    poleVector = pole == glm::vec3(0.0f) ? bone0->right() : glm::normalize(pole);
    crossVec = glm::cross(poleVector, bone1Dir);
}

void IKController::Resolve() {
    const engine::Transform* goal = target.get();
    engine::Transform* b0 = bone0.get();
    engine::Transform* b1 = bone1.get();
    engine::Transform* b2 = bone2.get();
    if (!goal || !b0 || !b1 || !b2 || length1 <= 0.0f || length2 <= 0.0f) return;
    const glm::vec3 t = b0->InverseTransformPoint(goal->position()) - b1->localPosition();
    const float d2 = glm::dot(t, t);
    const float d = std::sqrt(d2);
    // A target exactly at the thigh's root gives no direction to turn towards.
    if (d <= 0.0f) return;
    // For lengths 0.4 and 0.3 a distance of 0.5 gives 0, a 90 degree bend. Beyond 0.7 the clamp
    // gives 1 (straight), below 0.1 it gives −1 (folded).
    const float c = std::clamp((d2 - length1 * length1 - length2 * length2) / (2.0f * length1 * length2), -1.0f, 1.0f);
    const float B = std::acos(c);
    const float x = length1 + c * length2;
    const float y = std::sin(B) * length2;
    const float dp = glm::dot(t, poleVector);
    const float db = glm::dot(t, bone1Dir);
    const float dc = glm::dot(t, crossVec);
    // (x, y) is the bent foot along `bone1Dir` and `crossVec`; A turns it onto the target's
    // direction in that plane.
    const float A = std::atan2(dc * x - db * y, dc * y + db * x);
    const float E = std::asin(std::clamp(dp / d, -1.0f, 1.0f));
    const glm::vec3 axis = glm::cross(t, poleVector);
    const glm::quat swing = glm::length(axis) > 0.0f ? engine::Quat::AngleAxis(E * kRadToDeg, axis) : glm::quat(1, 0, 0, 0);
    b1->SetLocalRotation(swing * engine::Quat::AngleAxis(A * kRadToDeg, poleVector));
    b2->SetLocalRotation(engine::Quat::AngleAxis(B * kRadToDeg, poleVector));
    // Set last and in world space, since turning the parents would carry the foot with them.
    transform().SetRotation(goal->rotation());
}
