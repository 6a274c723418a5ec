/*
 * Applies a spring-like pull in each physics step, so a prop farther from its target is pulled
 * harder until maxDistance cuts it off.
 */
#include "skater/PropMagnet.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

void PropMagnet::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "target", target);
    engine::Field(v, "pullForwardStrength", pullForwardStrength);
    engine::Field(v, "pullBackStrength", pullBackStrength);
    engine::Field(v, "maxDistance", maxDistance);
}

void PropMagnet::Awake() { rb = gameObject().GetComponent<engine::Rigidbody>(); }

void PropMagnet::FixedUpdate() {
    if (!target || !rb) return;
    const glm::vec3 from = transform().position();
    const glm::vec3 to = target->position();
    const float d = glm::distance(from, to);
    // Distance 0 has to leave here, since the direction below divides by d.
    if (d >= maxDistance || d <= 0.0f) return;
    const float strength = to.z < from.z ? pullBackStrength : pullForwardStrength;
    // With the default strengths, a target 10 m ahead gives a force of 50 and one 10 m behind
    // gives 20.
    rb->AddForce((to - from) / d * (d * strength));
}
