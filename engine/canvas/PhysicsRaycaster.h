#pragma once

#include <cstdint>
#include <vector>

#include "engine/canvas/BaseRaycaster.h"

namespace engine {

/// Hits the colliders seen through the camera on its object, so scene objects take pointer
/// events (press, drag, release) like interface controls do. Every interface raycaster sorts
/// above it: a control drawn over a scene object takes the pointer first.
class PhysicsRaycaster final : public Serializable<PhysicsRaycaster, BaseRaycaster> {
public:
    ~PhysicsRaycaster() override;
    void VisitFields(FieldVisitor& v);

    /// Layers whose colliders take pointer events; the camera's culling mask narrows it.
    std::uint32_t eventMask = 0xFFFFFFFFu;
    /// Metres along the ray; 0 or less: the camera's far plane.
    float maxDistance = 0.0f;

    /// Appends the colliders under `data.position`, nearest first (triggers excluded).
    void Raycast(PointerEventData& data, std::vector<RaycastResult>& results) override;
    /// The camera on this object, or null.
    [[nodiscard]] Camera* eventCamera() const override;
    /// Below every canvas.
    [[nodiscard]] int sortOrderPriority() const override;
};

} // namespace engine
