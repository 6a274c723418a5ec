#pragma once

#include <cstdint>

#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// A layer mask kept on an object for authoring; it does nothing.
class LogCollision : public engine::Serializable<LogCollision> {
public:
    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "detectionLayer", detectionLayer); }
    std::uint32_t detectionLayer = 0;
};
