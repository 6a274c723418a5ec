#pragma once

#include "engine/core/Instantiate.h"
#include "engine/resources/Serializable.h"

/// Keeps its object across scene loads, from its start on.
class DontUnload : public engine::Serializable<DontUnload> {
public:
    void VisitFields(engine::FieldVisitor&) {}

protected:
    void Start() override { engine::DontDestroyOnLoad(&gameObject()); }
};
