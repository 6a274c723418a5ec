#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "ui/BaseTween.h"

namespace engine {
class RectTransform;
class Rigidbody;
}

/// Tweens a position: an interface rectangle's anchored position (and local z), a rigid body
/// moved in physics steps, or else the local position. A tween that finds a rigid body switches
/// itself to the physics-step pass.
class TweenPosition : public engine::Serializable<TweenPosition, BaseTween> {
public:
    void VisitFields(engine::FieldVisitor& v);

    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    /// `to` is an offset from `from`.
    bool toIsOffset = false;
    engine::Ref<engine::RectTransform> rectForm;
    engine::Ref<engine::Rigidbody> rBody;

protected:
    void OnInit() override;
    void Apply(float value) override;
};
