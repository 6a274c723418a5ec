/*
 * Registers the four values of a path marker under their field names for the engine's field
 * visitor.
 */
#include "world/traffic/PathNode.h"

#include "engine/resources/Fields.h"

void PathNode::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "targetVelocity", targetVelocity);
    engine::Field(v, "motorTorque", motorTorque);
    engine::Field(v, "disableSpawn", disableSpawn);
    engine::Field(v, "occupied", occupied);
}
