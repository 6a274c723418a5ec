#pragma once

#include "engine/resources/Serializable.h"

/// A marker on a path whose values only the editor shows.
class PathNode : public engine::Serializable<PathNode> {
public:
    void VisitFields(engine::FieldVisitor& v);

    float targetVelocity = 5.0f;
    float motorTorque = 10.0f;
    bool disableSpawn = false;
    bool occupied = false;
};
