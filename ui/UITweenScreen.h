#pragma once

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

class TweenSet;

/// A screen that shows and hides through a tween set (a plain screen without one).
class UITweenScreen : public engine::Serializable<UITweenScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<TweenSet> showTween;

    void Transition(bool isShown, std::function<void()> callback) override;
};
