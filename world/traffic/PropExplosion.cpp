/*
 * Finds the rigid pieces below the object at the first explosion, records their local poses and
 * pushes them outward; a delayed routine then turns their collisions on. The piece list and the
 * two pose lists share one index, and a non-empty piece list also tells `OnEnable` that there is
 * something to put back.
 */
#include "world/traffic/PropExplosion.h"

#include "core/PhysicsTools.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Fields.h"
#include "world/traffic/SectionRigidBody.h"
#include "engine/routines/Wait.h"

namespace {

// Walks the hierarchy depth first, adding a parent's body before those of its children. An
// inactive child is skipped with its whole subtree, and a body on `t` itself is not taken.
void CollectBodies(engine::Transform& t, std::vector<engine::Ref<engine::Rigidbody>>& out) {
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        engine::Transform& child = *t.GetChild(i);
        if (!child.gameObject().activeSelf()) continue;
        if (auto* body = child.gameObject().GetComponent<engine::Rigidbody>()) out.emplace_back(body);
        CollectBodies(child, out);
    }
}

}  // namespace

void PropExplosion::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "payload", payload);
    engine::Field(v, "shell", shell);
    engine::Field(v, "explosionForce", explosionForce);
    engine::Field(v, "explosionRadius", explosionRadius);
    engine::Field(v, "origin", origin);
    engine::Field(v, "collisionEnableDelay", collisionEnableDelay);
}

void PropExplosion::Explode() {
    if (engine::GameObject* s = shell.get()) s->SetActive(false);
    if (props_->empty()) {
        // Runs after the shell is switched off, so a shell among the children adds no pieces.
        // Later explosions reuse this list and the poses taken here.
        CollectBodies(transform(), *props_);
        for (const auto& body : *props_) {
            PhysicsTools::SetLimbState(*body, true, glm::vec3(0.0f), false, false);
            startPositions_->push_back(body->transform().localPosition());
            startRotations_->push_back(body->transform().localRotation());
        }
    }
    const glm::vec3 centre = transform().TransformPoint(origin);
    for (const auto& ref : *props_) {
        engine::Rigidbody* body = ref.get();
        if (!body) continue;
        // Forces do not move a kinematic body, so this has to come before the push.
        body->SetIsKinematic(false);
        body->AddExplosionForce(explosionForce, centre, explosionRadius);
    }
    StartRoutine(EnableCollisions());
}

engine::Routine PropExplosion::EnableCollisions() {
    co_await engine::WaitForSeconds(collisionEnableDelay);
    for (const auto& ref : *props_)
        if (engine::Rigidbody* body = ref.get()) body->SetDetectCollisions(true);
}

void PropExplosion::Awake() { SectionRigidBody::BindCollision(*this, [this] { Explode(); }); }

void PropExplosion::OnEnable() {
    if (props_->empty()) return;
    if (engine::GameObject* s = shell.get()) s->SetActive(true);
    for (std::size_t i = 0; i < props_->size(); ++i) {
        engine::Rigidbody* body = (*props_)[i].get();
        // Saved poses are local, so one is applied only to a piece whose direct parent is
        // `payload`.
        if (!body || body->transform().parent() != payload.get()) continue;
        PhysicsTools::SetLimbState(*body, true, glm::vec3(0.0f), false, false);
        body->transform().SetLocalPosition((*startPositions_)[i]);
        body->transform().SetLocalRotation((*startRotations_)[i]);
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
}
