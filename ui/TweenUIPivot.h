#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "ui/BaseTween.h"

namespace engine {
class RectTransform;
}

/// Tweens the pivot of its interface rectangle; the only tween whose curve value is clamped to
/// [0, 1].
class TweenUIPivot : public engine::Serializable<TweenUIPivot, BaseTween> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::RectTransform> rectTransform;
    glm::vec2 fromPivot{0.0f};
    glm::vec2 toPivot{0.0f};

protected:
    void OnInit() override;
    void Apply(float value) override;
};
