#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "ui/BaseTween.h"

namespace engine {
class CanvasGroup;
}

/// Tweens the alpha of the canvas group on its object (the fade of a whole interface subtree).
class TweenGroupAlpha : public engine::Serializable<TweenGroupAlpha, BaseTween> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::CanvasGroup> group;
    float from = 1;
    float to = 1;

protected:
    void OnInit() override;
    void Apply(float value) override;
};
