/*
 * Turns the listed transforms by one shared angle per frame, scaled by frame time: at rate 90, a
 * 0.02 s frame gives 1.8 degrees.
 */
#include "skater/PickupGlobalRotator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void PickupGlobalRotator::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "rate", rate); }

void PickupGlobalRotator::Update() {
    const float degrees = rate * engine::Time::deltaTime();
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    for (auto& t : xForms)
        if (t) t->SetLocalRotation(t->localRotation() * turn);
}
