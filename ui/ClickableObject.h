#pragma once

#include "engine/canvas/UIEvent.h"
#include "engine/resources/Serializable.h"

/// A scene object with a collider that raises `onClick` when a mouse press or a touch lands
/// on that collider (seen through the main camera).
class ClickableObject : public engine::Serializable<ClickableObject> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// Listeners are code: a copy starts with none.
    engine::UIEvent<> onClick;

protected:
    void Update() override;
};
