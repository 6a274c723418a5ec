#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"

namespace engine {
class UIImage;
}

/// Cycles its image's colour between two colours and back every 2 × `duration` seconds of
/// unscaled time.
class ImageColourCycle : public engine::Serializable<ImageColourCycle> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Color colorStart = engine::Color::red();
    engine::Color colorEnd = engine::Color::green();
    float duration = 1;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::UIImage> image_;
};
