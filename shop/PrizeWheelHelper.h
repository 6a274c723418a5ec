#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

class PrizeWheel;
class PrizeWheelItem;

namespace engine {
class Transform;
}

/// Lays a wheel's segments out evenly (on the "Wheel" object): the active segments under its
/// child "Canvas" are fanned out, with a separating rod (copies of the child "Rod") between
/// each two.
class PrizeWheelHelper : public engine::Serializable<PrizeWheelHelper> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    engine::Ref<PrizeWheel> prizeWheel;
    engine::Ref<engine::Transform> wheel;
    engine::Ref<engine::Transform> itemRoot;
    bool setup = false;
    int lastItemCount = -1;
    std::vector<engine::Ref<engine::Transform>> rods;

    void Setup();
    /// The active segments in hierarchy order, laid out again when `force` or when their number
    /// changed.
    std::vector<PrizeWheelItem*> UpdateSegments(bool force);
};
