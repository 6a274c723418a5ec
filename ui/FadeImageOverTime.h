#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"

namespace engine {
class UIImage;
}

/// Blends its image from `startColor` to `endColor` over `duration` seconds of game time once,
/// then disables itself; re-enabling does not restart a finished fade.
class FadeImageOverTime : public engine::Serializable<FadeImageOverTime> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Color startColor = engine::Color::white();
    engine::Color endColor = engine::Color::clear();
    float duration = 3;
    float currentTime = 0;
    bool fadeComplete = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Ref<engine::UIImage> image_;
};
