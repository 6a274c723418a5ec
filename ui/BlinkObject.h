#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

/// Switches an object on and off every `rate` seconds of game time (the first toggle hides it).
class BlinkObject : public engine::Serializable<BlinkObject> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::GameObject> objectToBlink;
    float rate = 0.5f;
    float nextBlink = 0;
    bool on = false;

protected:
    void Update() override;
};
