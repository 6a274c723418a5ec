#pragma once

#include "engine/math/Color.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

namespace engine {

/// A glare at a bright point (rocket flames). Kept as state: the devices draw no flares, so
/// enabling one changes nothing on screen.
class LensFlare final : public Serializable<LensFlare> {
public:
    float brightness = 1.0f;
    Color color = Color::white();
    /// Seconds⁻¹ for fading in and out.
    float fadeSpeed = 3.0f;

    void VisitFields(FieldVisitor& v) {
        Field(v, "brightness", brightness);
        Field(v, "color", color);
        Field(v, "fadeSpeed", fadeSpeed);
    }
};

} // namespace engine
