#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "ui/BaseTween.h"

namespace engine {
class Rigidbody;
}

/// Tweens the local rotation between two sets of Euler angles (degrees); a rigid body is
/// rotated in physics steps instead.
class TweenRotation : public engine::Serializable<TweenRotation, BaseTween> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Rigidbody> rBody;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};

protected:
    void OnInit() override;
    void Apply(float value) override;
};
