#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

class Lookat;

/// Keeps `fovHeight` metres framed vertically at the depth of `target`, within `minFov`..`maxFov`
/// degrees, on the camera of its node. Without a `target` of its own it takes, at creation, the
/// target of a `Lookat` on its node (the camera that aims at a subject also frames it).
class DynamicFOV : public engine::Serializable<DynamicFOV> {
public:
    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "fovHeight", fovHeight);
        engine::Field(v, "minFov", minFov);
        engine::Field(v, "maxFov", maxFov);
        engine::Field(v, "target", target);
    }

    float fovHeight = 2.0f;
    float minFov = 35.0f, maxFov = 65.0f;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Camera> myCamera;
    engine::Ref<Lookat> lookAt;

    /// The field of view for `target` as seen from the node now.
    void UpdatFieldOfView();

protected:
    void Awake() override;
    void LateUpdate() override { UpdatFieldOfView(); }
};
