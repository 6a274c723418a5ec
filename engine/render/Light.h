#pragma once

#include <vector>

#include "engine/resources/Serializable.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

/// A light. The devices use one directional light (see `Light::main`) with the ambient of
/// `RenderSettings`; other types are kept as state.
class Light final : public Serializable<Light> {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    /// Metres; point and spot only.
    float range = 10.0f;

    /// `RenderSettings::sun` when set and enabled, else the first enabled directional light
    /// (in the order they were enabled); null when there is none.
    [[nodiscard]] static Light* main();

    /// "lightType" (the kind), "color", "intensity", "range".
    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
