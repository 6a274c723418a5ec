#pragma once
// The rider's scan for the nearest thing of interest ahead, which the head then looks at.

#include <array>
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

class LookAtConstraint;
class SkateController;

/// Beside a `LookAtConstraint` on the rider's head. Every frame it gathers up to
/// `HIT_BUFFER_SIZE` colliders on `layerOfInterest` within `MaxScanDistance` of a point 2.5 m
/// above it, and hands the nearest one ahead of the skater (never one behind) to the constraint.
class RiderLookAt : public engine::Serializable<RiderLookAt> {
public:
    void VisitFields(engine::FieldVisitor& v);

    static constexpr int HIT_BUFFER_SIZE = 20;
    static constexpr float MaxScanDistance = 20.0f;

    bool active = true;
    std::uint32_t layerOfInterest = 0;
    float lookRefreshPeriod = 0.1f;  ///< kept for authoring; the scan runs every frame
    float recenterSpeed = 3.0f;      ///< kept for authoring
    engine::Ref<SkateController> controller;
    engine::Ref<LookAtConstraint> lookAt;
    /// What the head looks at now, or none.
    engine::Ref<engine::Transform> closest;

    /// Off clears the constraint's target; the scan itself goes on either way.
    void SetActive(bool isActive);
    /// One scan: picks `closest` and hands a change to the constraint.
    void Scan();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine ScanEachFrame();
    std::array<engine::Collider*, HIT_BUFFER_SIZE> hitBuffer_{};
};
