#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

/// An animation event target that switches an object off: its own, or `theObject`.
class AE_DisableObject : public engine::Serializable<AE_DisableObject> {
public:
    engine::Ref<engine::GameObject> theObject;
    /// Switch off this component's own object instead of `theObject`.
    bool self = true;

    AE_DisableObject();
    void VisitFields(engine::FieldVisitor& v);

    /// The animation event.
    void DisableObject();
};
