/*
 * Turns the transform to face the target's world position plus the optional offset; without a
 * target the rotation is left alone.
 */
#include "skater/Lookat.h"

#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"

void Lookat::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "target", target);
    engine::Field(v, "useOffset", useOffset);
    engine::Field(v, "offset", offset);
}

void Lookat::Aim() {
    if (const engine::Transform* t = target.get()) transform().LookAt(t->position() + (useOffset ? offset : glm::vec3(0.0f)));
}
