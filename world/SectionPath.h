#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Spline;
}

/// The curve a bending street section follows: the spline on the same object (the section's
/// child "SectionPath").
class SectionPath : public engine::Serializable<SectionPath> {
public:
    engine::Ref<engine::Spline> path;

    void VisitFields(engine::FieldVisitor&) {}

protected:
    void Awake() override;
};
