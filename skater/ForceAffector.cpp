/*
 * Turns a prop's counted hit into one push on the rigid body of the same object, looked up once in
 * `Awake`.
 */
#include "skater/ForceAffector.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Fields.h"
#include "world/traffic/SectionRigidBody.h"

void ForceAffector::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "force", force);
    engine::Field(v, "useRelativeForce", useRelativeForce);
    engine::Field(v, "mode", mode);
    engine::Field(v, "isOneShot", isOneShot);
}

void ForceAffector::Awake() {
    rb = gameObject().GetComponent<engine::Rigidbody>();
    // The template's binding: the prop's first counted hit fires the push.
    SectionRigidBody::BindCollision(*this, [this] { ApplyForce(); });
}

void ForceAffector::ApplyForce() {
    // The mark is set before the body check, so a one-shot call without a body is spent too, until
    // `OnDisable` clears it.
    if (hasFired && isOneShot) return;
    hasFired = true;
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    // A kinematic body does not respond to forces, so it becomes dynamic first.
    if (body->isKinematic()) body->SetIsKinematic(false);
    if (useRelativeForce)
        body->AddRelativeForce(force, mode);
    else
        body->AddForce(force, mode);
}
