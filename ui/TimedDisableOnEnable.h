#pragma once

#include "engine/resources/Serializable.h"

/// Deactivates its object `delay` seconds of game time after each activation.
class TimedDisableOnEnable : public engine::Serializable<TimedDisableOnEnable> {
public:
    void VisitFields(engine::FieldVisitor& v);

    float delay = 2;
    float endTime = 0;

protected:
    void OnEnable() override;
    void Update() override;
};
