#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Light;
}

/// Pulses the light on its object: intensity = min + (max − min) × (sin(game time × speed) + 1) / 2.
class LightOscillator : public engine::Serializable<LightOscillator> {
public:
    /// The light on this object, taken at start.
    engine::Ref<engine::Light> light;
    float minIntensity = 0.0f;
    float maxIntensity = 1.0f;
    /// Radians per second of game time.
    float speed = 1.0f;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Start() override;
    void Update() override;
};
