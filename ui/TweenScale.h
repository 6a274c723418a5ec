/*
 * Declares a scale tween whose ends both default to 1, so an unconfigured one holds the object at
 * unit scale.
 */
#pragma once

#include <glm/vec3.hpp>

#include "engine/resources/Serializable.h"
#include "ui/BaseTween.h"

/// Tweens the local scale.
class TweenScale : public engine::Serializable<TweenScale, BaseTween> {
public:
    void VisitFields(engine::FieldVisitor& v);

    glm::vec3 from{1.0f};
    glm::vec3 to{1.0f};

protected:
    void Apply(float value) override;
};
