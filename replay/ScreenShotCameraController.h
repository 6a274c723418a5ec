#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// The photo-mode orbit camera. So far only its camera, to which the level applies its layer
/// cull distances.
class ScreenShotCameraController : public engine::Serializable<ScreenShotCameraController> {
public:
    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "screenshotCamera", screenshotCamera); }

    static inline ScreenShotCameraController* Instance = nullptr;

    /// The camera below the controller.
    engine::Ref<engine::Camera> screenshotCamera;

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};
