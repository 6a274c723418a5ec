/*
 * Copies the target's world position and rotation in LateUpdate; without a target the object stays
 * put.
 */
#include "skater/BoardRiderAttachment.h"

#include "engine/resources/Fields.h"

void BoardRiderAttachment::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "target", target);
}

void BoardRiderAttachment::LateUpdate() {
    if (const engine::Transform* t = target.get()) transform().SetPositionAndRotation(t->position(), t->rotation());
}
