/*
 * Swings an object's position, rotation or scale with a sine computed afresh from the clock in
 * each late update, so no error adds up from frame to frame. Start may replace the phase once;
 * from then on LateUpdate derives the value and GetStep merges it with the present transform, so
 * the axes not chosen keep what other code gave them.
 */
#include "world/TransformOscillator.h"

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

void TransformOscillator::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "target", target);
    engine::Field(v, "x", x);
    engine::Field(v, "y", y);
    engine::Field(v, "z", z);
    engine::Field(v, "local", local);
    engine::Field(v, "scaledTime", scaledTime);
    engine::Field(v, "magnitude", magnitude);
    engine::Field(v, "speed", speed);
    engine::Field(v, "phase", phase);
    engine::Field(v, "randomPhase", randomPhase);
    engine::Field(v, "offset", offset);
}

glm::vec3 TransformOscillator::direction() const {
    return {x ? 1.0f : 0.0f, y ? 1.0f : 0.0f, z ? 1.0f : 0.0f};
}

float TransformOscillator::time() const {
    return scaledTime ? engine::Time::time() : engine::Time::unscaledTime();
}

glm::vec3 TransformOscillator::GetStep(glm::vec3 step, glm::vec3 base) const {
    return {x ? step.x : base.x, y ? step.y : base.y, z ? step.z : base.z};
}

void TransformOscillator::Start() {
    // LateUpdate multiplies the phase by π, so a phase of 1 shifts the sine by half a period.
    if (randomPhase)
        phase = engine::Random::Range(0.0f, 1.0f);
}

void TransformOscillator::LateUpdate() {
    const float a = std::sin((time() * speed + phase) * glm::pi<float>());
    // With speed 1, phase 0, magnitude 2 and offset 0, the sine is 1 at 0.5 seconds and the chosen
    // axes get 1 × 2 × 0.5 = 1.
    const glm::vec3 v = offset + direction() * (a * magnitude * 0.5f);
    engine::Transform& t = transform();
    switch (target) {
    case TransformOscillation::Position:
        if (local) {
            t.SetLocalPosition(GetStep(v, t.localPosition()));
        } else {
            t.SetPosition(GetStep(v, t.position()));
        }
        break;
    case TransformOscillation::Rotation:
        if (local) {
            t.SetLocalEulerAngles(GetStep(v * 360.0f, t.localEulerAngles()));
        } else {
            t.SetEulerAngles(GetStep(v * 360.0f, t.eulerAngles()));
        }
        break;
    case TransformOscillation::Scale:
        // `local` plays no part here: scale is set locally in either case.
        t.SetLocalScale(GetStep(v, t.localScale()));
        break;
    }
}
