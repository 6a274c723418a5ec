#pragma once

#include "engine/resources/Serializable.h"

/// Points its node's camera at the render-target camera's texture when enabled (none outside
/// test mode: the camera then renders to the screen).
class SetRenderTargetOnEnable : public engine::Serializable<SetRenderTargetOnEnable> {
public:
    void VisitFields(engine::FieldVisitor&) {}

protected:
    void OnEnable() override;
};
