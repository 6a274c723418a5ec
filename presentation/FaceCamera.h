#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"

/// A billboard: its node faces the follow camera's direction every frame.
class FaceCamera : public engine::Serializable<FaceCamera> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// The follow camera's camera node, taken at start.
    engine::Ref<engine::Transform> targetCamera;

protected:
    void Start() override;
    void LateUpdate() override;
};
