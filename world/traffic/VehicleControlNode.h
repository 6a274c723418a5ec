#pragma once
// A marker on a traffic lane: the speed after it, and whether vehicles stop or may appear here.

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"

class TriggerZone;
class SplineObject;

/// Sits on a child of a lane, placed on the lane curve by the `SplineObject` on the same object.
class VehicleControlNode : public engine::Serializable<VehicleControlNode> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// m/s vehicles aim for after passing this node.
    float targetVelocity = 5.0f;
    /// Wheel motor torque of vehicles after this node.
    float motorTorque = 10.0f;
    /// Vehicles may appear here during normal spawning / when the lane first fills up.
    bool respawnPoint = false;
    bool allowPrewarmSpawn = false;
    /// Blocks normal spawning here while occupied.
    engine::Ref<TriggerZone> spawnSensor;
    /// Vehicles stop after this node; switched by `StartNode`/`StopNode`, back to its template
    /// value whenever the node is disabled.
    bool stop = false;
    bool stopOnStart = false;
    /// A vehicle was placed here since the nodes were last loaded.
    bool prewarmAllocated = false;
    /// Relative place on the lane curve, refreshed by `Clear`.
    float tf = 0.0f;

    void StartNode() { stop = false; }
    void StopNode() { stop = true; }
    /// 0 while `stop`, else `targetVelocity`.
    [[nodiscard]] float velocity() const { return stop ? 0.0f : targetVelocity; }
    /// Prewarm: `allowPrewarmSpawn` and not yet allocated; otherwise `respawnPoint` and no occupied
    /// spawn sensor.
    [[nodiscard]] bool CanSpawn(bool prewarm) const;
    /// Clears `prewarmAllocated` and refreshes `tf` from the node's `SplineObject`.
    void Clear();

protected:
    void Awake() override;
    void OnDisable() override { stop = stopOnStart; }

private:
    ResetOnCopy<engine::Ref<SplineObject>> splineObject_;
};
