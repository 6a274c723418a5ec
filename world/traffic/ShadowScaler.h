#pragma once
// Keeps the shadows drawn out to just past what the camera looks at.

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

/// After every update of a frame, sets the engine's shadow distance to the distance from
/// `sourceCamera` to `target` plus `extraDistance` metres. Nothing while either is missing.
class ShadowScaler : public engine::Serializable<ShadowScaler> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Camera> sourceCamera;
    float extraDistance = 3.0f;

protected:
    void LateUpdate() override;
};
