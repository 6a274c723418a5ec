#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// The ragdoll rider on the board.
class Rider : public engine::Serializable<Rider> {
public:
    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "pelvis", pelvis); }

    /// The pelvis bone: the world builder's target and the origin of the travelled distance.
    engine::Ref<engine::Transform> pelvis;
    /// Set once the crashed rider has come to rest; ends the crash wait.
    bool skaterAtRest = false;
};
