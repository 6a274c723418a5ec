#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"
#include "ui/BaseTween.h"

namespace engine {
class Graphic;
}

/// Tweens the colour of the interface graphic on its object (skipped when there is none).
class TweenColor : public engine::Serializable<TweenColor, BaseTween> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Graphic> graphic;
    engine::Color from = engine::Color::white();
    engine::Color to = engine::Color::white();

protected:
    void OnInit() override;
    void Apply(float value) override;
};
