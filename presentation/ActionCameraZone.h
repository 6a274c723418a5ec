#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// A trigger volume in the street that pins the action camera to `zonePoint` while the skater or
/// the rider is inside.
class ActionCameraZone : public engine::Serializable<ActionCameraZone> {
public:
    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "zonePoint", zonePoint); }

    engine::Ref<engine::Transform> zonePoint;
    /// Colliders of the skater and the rider inside now.
    int enterCount = 0;

protected:
    void Awake() override;
    void OnEnable() override { enterCount = 0; }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    [[nodiscard]] bool Counts(const engine::Collider& other) const;
    int skaterLayer_ = -1, riderLayer_ = -1;
};
