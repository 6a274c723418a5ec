/*
 * Keeps a list of bodies filled and emptied by the trigger events, which `ApplyForces` then walks
 * in each physics step.
 */
#include "skater/ForceZone.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Fields.h"

void ForceZone::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "force", force);
}

void ForceZone::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.gameObject().GetComponent<engine::Rigidbody>();
    if (!body || other.attachedRigidbody() != body) return;
    // A body with several colliders enters more than once; a second entry would double its push.
    for (const auto& listed : entities)
        if (listed.get() == body) return;
    entities.emplace_back(body);
}

void ForceZone::OnTriggerExit(engine::Collider& other) {
    const engine::Rigidbody* body = other.gameObject().GetComponent<engine::Rigidbody>();
    // Entries whose body has since been destroyed are swept out on the same pass.
    std::erase_if(entities, [&](const engine::Ref<engine::Rigidbody>& r) { return !r || r.get() == body; });
}

void ForceZone::ApplyForces() {
    const glm::vec3 world = transform().rotation() * force;
    for (const auto& listed : entities)
        if (engine::Rigidbody* body = listed.get()) body->AddForce(world);
}
