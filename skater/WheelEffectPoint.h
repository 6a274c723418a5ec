#pragma once
// A marker on a board skin where a wheel effect is placed.

#include "engine/resources/Serializable.h"

/// Where the board puts a copy of its wheel effect template when it configures its skin.
class WheelEffectPoint : public engine::Serializable<WheelEffectPoint> {
public:
    void VisitFields(engine::FieldVisitor&) {}
};
