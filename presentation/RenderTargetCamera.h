#pragma once

#include "engine/resources/Serializable.h"

/// The camera that renders the scene into a scaled render texture; the quality setting applies
/// only while one exists.
class RenderTargetCamera : public engine::Serializable<RenderTargetCamera> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline RenderTargetCamera* instance = nullptr;

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
