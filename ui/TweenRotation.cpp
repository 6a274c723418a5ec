/*
 * Interpolates Euler angles and applies the result to the rigid body if there is one, else to the
 * transform.
 */
#include "ui/TweenRotation.h"

#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Fields.h"

void TweenRotation::VisitFields(engine::FieldVisitor& v) {
    BaseTween::VisitFields(v);
    engine::Field(v, "from", from);
    engine::Field(v, "to", to);
}

void TweenRotation::OnInit() {
    rBody = gameObject().GetComponent<engine::Rigidbody>();
    if (rBody) updateType = UpdateType::PhysicsStep;
}

void TweenRotation::Apply(float value) {
    // Each angle is blended separately before conversion, so 0 to 270 passes through 135 instead
    // of taking the shorter way round.
    const glm::quat q = engine::Quat::Euler(from + (to - from) * value);
    if (engine::Rigidbody* body = rBody.get()) {
        engine::Transform* parent = transform().parent();
        // MoveRotation expects a world rotation, hence the parent's rotation in front.
        body->MoveRotation(parent ? parent->rotation() * q : q);
    } else {
        transform().SetLocalRotation(q);
    }
}
