/*
 * Turns the object a little further each frame, by multiplying a small rotation onto the right of
 * its local rotation so that it acts about the object's own axes.
 */
#include "world/RotateEffect.h"

#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void RotateEffect::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "rotation", rotation);
    engine::Field(v, "randomStart", randomStart);
    engine::Field(v, "variance", variance);
}

void RotateEffect::Start() {
    // One random value scales all three axes, so their proportions are kept.
    if (randomStart)
        transform().SetLocalRotation(transform().localRotation() *
                                     engine::Quat::Euler(rotation * engine::Random::value()));
}

void RotateEffect::Update() {
    transform().SetLocalRotation(transform().localRotation() *
                                 engine::Quat::Euler(rotation * engine::Time::deltaTime()));
}
