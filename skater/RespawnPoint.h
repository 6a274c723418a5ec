#pragma once
// A marker in a street section where a revived skater is put back.

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"

/// Remembers, in `lastTransform`, the last marker that the player's rider passed: the pelvis
/// within `xRange` of the marker across the street and at or past it along the street. A marker
/// is taken once until its section is recycled (disabled).
class RespawnPoint : public engine::Serializable<RespawnPoint> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Where a revive puts the skater; the run's skip-start marker until a marker is passed.
    static inline engine::Ref<engine::Transform> lastTransform;
    /// A run begins: revives go to `defaultPosition` until a marker is passed.
    static void ResetRespawn(engine::Transform* defaultPosition) { lastTransform = defaultPosition; }

    /// Half-width (metres, along x) of the window in which the pelvis counts as passing.
    float xRange = 30.0f;
    /// This marker has been passed.
    bool wasPast = false;

protected:
    void Update() override;
    void OnDisable() override { wasPast = false; }
};
