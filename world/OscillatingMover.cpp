/*
 * Start and LateUpdate both go through Step, which computes the wave from the clock and writes it
 * to the scale, the local position or the world position. The wave value replaces y and does not
 * add to it, so the bobbing itself cannot drift.
 */
#include "world/OscillatingMover.h"

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

void OscillatingMover::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "phase", phase);
    engine::Field(v, "speed", speed);
    engine::Field(v, "height", height);
    engine::Field(v, "posOffset", posOffset);
    engine::Field(v, "applyToScale", applyToScale);
    engine::Field(v, "useLocalSpace", useLocalSpace);
    engine::Field(v, "randomPhase", randomPhase);
    engine::Field(v, "useUnscaledTime", useUnscaledTime);
}

void OscillatingMover::Start() {
    // This first step still uses the authored phase; a random one takes effect from the next step.
    Step();
    // Random.value is [0, 1]; the phase wants [0, 1): a phase of 1 is a half period anyway.
    if (randomPhase)
        phase = std::fmod(engine::Random::value(), 1.0f);
}

void OscillatingMover::LateUpdate() {
    Step();
}

void OscillatingMover::Step() {
    const float t = useUnscaledTime ? engine::Time::unscaledTime() : engine::Time::time();
    // `height` is the full travel: with height 2 the value runs from -1 to 1. A cycle lasts 2 /
    // speed seconds.
    const float s = std::sin((t * speed + phase) * glm::pi<float>()) * height * 0.5f;
    engine::Transform& xf = transform();
    if (applyToScale) {
        xf.SetLocalScale(glm::vec3(s) + posOffset);
    } else if (useLocalSpace) {
        const glm::vec3 p = xf.localPosition();
        xf.SetLocalPosition(glm::vec3(p.x, s, p.z) + posOffset);
    } else {
        const glm::vec3 p = xf.position();
        xf.SetPosition(glm::vec3(p.x, s, p.z) + posOffset);
    }
}
