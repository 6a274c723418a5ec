#pragma once

#include "engine/resources/Serializable.h"

/// A marker that takes its object out of automatic layout: at creation it sets the object's
/// layout element (added when missing) to be ignored and removes itself.
class IgnoreLayout : public engine::Serializable<IgnoreLayout> {
public:
    void VisitFields(engine::FieldVisitor&) {}

protected:
    void Awake() override;
};
