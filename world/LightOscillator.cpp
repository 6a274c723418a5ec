/*
 * Looks up the light once at start, then derives its intensity from the game clock on every
 * update, without accumulating anything.
 */
#include "world/LightOscillator.h"

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

#include <cmath>

void LightOscillator::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "minIntensity", minIntensity);
    engine::Field(v, "maxIntensity", maxIntensity);
    engine::Field(v, "speed", speed);
}

void LightOscillator::Start() {
    light = gameObject().GetComponent<engine::Light>();
}

void LightOscillator::Update() {
    if (!light)
        return;
    // The sine moves from [-1, 1] to [0, 1]: with limits 2 and 6, a sine of 0 gives 2 + 4 × 1 / 2
    // = 4.
    light->intensity =
        minIntensity + (maxIntensity - minIntensity) * (std::sin(engine::Time::time() * speed) + 1.0f) / 2.0f;
}
