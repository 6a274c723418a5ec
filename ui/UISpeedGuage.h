#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class RectTransform;
class UIImage;
}
class SkaterSection;

/// The speed gauge: a filled image of the speed factor and a marker at the cruise speed,
/// placed again whenever the player's skater enters another street section.
class UISpeedGuage : public engine::Serializable<UISpeedGuage> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::UIImage> fill;
    /// The cruise-speed marker.
    engine::Ref<engine::RectTransform> speed;
    engine::Ref<SkaterSection> currentSection;
    bool isInit = false;

protected:
    void Update() override;
    void OnDisable() override;
};
