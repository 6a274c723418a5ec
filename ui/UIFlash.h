#pragma once

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"

namespace engine {
class CanvasGroup;
class UIImage;
}

/// Flashes an interface image: tints it and shows it through a canvas group's alpha along a
/// curve for `time` seconds of unscaled time.
class UIFlash : public engine::Serializable<UIFlash> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::UIImage> image;
    engine::Ref<engine::CanvasGroup> group;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    /// Seconds of one flash.
    float time = 0.5f;
    float flashTimeRemaining = 0;
    float maxAlpha = 0.75f;

    /// Tints the image and (re)starts a flash from the beginning of the curve.
    void Flash(const engine::Color& colour);

protected:
    void Update() override;
};
