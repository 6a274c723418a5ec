/*
 * Swaps a prop from its intact look to its exploded one. Awake finds the body and ties Explode to
 * the section body's collisions, OnEnable hides the effects for a new use, and Explode may also be
 * called directly.
 */
#include "world/traffic/ExplosionTrigger.h"

#include "core/PhysicsTools.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Fields.h"
#include "world/traffic/SectionRigidBody.h"
#include "world/traffic/Vehicle.h"

void ExplosionTrigger::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "meshToHide", meshToHide);
    engine::Field(v, "FX", FX);
}

void ExplosionTrigger::Awake() {
    *rbody_ = gameObject().GetComponentInParent<engine::Rigidbody>(true);
    SectionRigidBody::BindCollision(*this, [this] { Explode(); });
}

void ExplosionTrigger::OnEnable() {
    for (const auto& go : FX)
        if (go) go->SetActive(false);
}

void ExplosionTrigger::Explode() {
    for (const auto& go : FX)
        if (go) go->SetActive(true);
    for (const auto& go : meshToHide)
        if (go) go->SetActive(false);
    // A prop with no body among its parents skips this step and still shows its effects.
    if (engine::Rigidbody* body = rbody_->get()) PhysicsTools::SetLimbState(*body, true, glm::vec3(0.0f), false, false);
    // The search starts at this object and climbs, so on a prop outside a vehicle nothing is
    // switched off.
    if (Vehicle* vehicle = gameObject().GetComponentInParent<Vehicle>(true))
        if (engine::Transform* root = vehicle->transform().Find("Collision")) root->gameObject().SetActive(false);
}
