/*
 * Turns the object every frame by its three speeds multiplied by a frame time.
 */
#include "world/Rotator.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void Rotator::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "useUnscaledTime", useUnscaledTime);
    engine::Field(v, "xRotationSpeed", xRotationSpeed);
    engine::Field(v, "yRotationSpeed", yRotationSpeed);
    engine::Field(v, "zRotationSpeed", zRotationSpeed);
}

void Rotator::Update() {
    // The unscaled time keeps the object turning at its usual rate while game time is slowed or
    // paused.
    const float dt = useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::smoothDeltaTime();
    transform().Rotate(glm::vec3(xRotationSpeed, yRotationSpeed, zRotationSpeed) * dt);
}
