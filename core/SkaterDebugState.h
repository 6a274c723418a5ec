#pragma once

#include "engine/core/Instantiate.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// A marker of the skater's state at a moment; its object destroys itself after `LIFETIME`
/// seconds.
class SkaterDebugState : public engine::Serializable<SkaterDebugState> {
public:
    static constexpr float LIFETIME = 10.0f;

    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "boardSlope", boardSlope);
        engine::Field(v, "speed", speed);
    }

    float boardSlope = 0;
    float speed = 0;

protected:
    void Awake() override { engine::Destroy(&gameObject(), LIFETIME); }
};
