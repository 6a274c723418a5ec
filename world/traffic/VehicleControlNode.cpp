/*
 * Decides whether a vehicle may appear at a lane marker and remembers the marker's initial stop
 * setting, which Awake must record before the first disable restores it.
 */
#include "world/traffic/VehicleControlNode.h"

#include "engine/resources/Fields.h"

#include "engine/core/GameObject.h"
#include "world/traffic/SplineObject.h"
#include "world/traffic/TriggerZone.h"

void VehicleControlNode::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "targetVelocity", targetVelocity);
    engine::Field(v, "motorTorque", motorTorque);
    engine::Field(v, "respawnPoint", respawnPoint);
    engine::Field(v, "allowPrewarmSpawn", allowPrewarmSpawn);
    engine::Field(v, "spawnSensor", spawnSensor);
    engine::Field(v, "stop", stop);
}

void VehicleControlNode::Awake() {
    stopOnStart = stop;
    *splineObject_ = gameObject().GetComponent<SplineObject>();
}

bool VehicleControlNode::CanSpawn(bool prewarm) const {
    // Prewarming ignores the spawn sensor and relies on prewarmAllocated to prevent a second
    // vehicle here.
    if (prewarm) return allowPrewarmSpawn && !prewarmAllocated;
    return respawnPoint && (!spawnSensor || !spawnSensor->isOccupied());
}

void VehicleControlNode::Clear() {
    prewarmAllocated = false;
    // Without a SplineObject, tf keeps its previous value.
    if (const SplineObject* s = splineObject_->get()) tf = s->GetTF();
}
