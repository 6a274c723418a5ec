#pragma once
// An object on a board skin that follows the skater's root.

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"

/// Late in every frame, takes its target's world pose (the board sets the skater as target).
class BoardRiderAttachment : public engine::Serializable<BoardRiderAttachment> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Transform> target;

protected:
    void LateUpdate() override;
};
