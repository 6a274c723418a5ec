#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

/// One prize segment of a wheel: a rectangle on the wheel's item canvas, fanned out about its
/// pivot (the wheel's centre), with a glow ("Root/SelectedGlow") shown while it is under the arm.
class PrizeWheelItem : public engine::Serializable<PrizeWheelItem> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The prize the segment reports (set in the scene).
    std::string ID;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::GameObject> glow;

    void Setup();
    void EnableGlow(bool on);
    /// Turns the segment to `index` x `segmentAngle` degrees and narrows or widens it so that its
    /// shape spans `segmentAngle` at the apex.
    void Align(int index, float segmentAngle);
};
