#pragma once

#include "engine/math/Color.h"

#include <glm/vec3.hpp>

namespace engine {
class Light;
}

/// The light baked into vertex colours: a three-colour hemisphere ambient (linear space) plus one
/// directional light. Made per bake and dropped after it.
class LightBakeParams {
public:
    engine::Color ambientTop;
    engine::Color ambientMid;
    engine::Color ambientBot;
    /// Light colour times intensity.
    engine::Color lightColor;
    /// Unit direction from a surface towards the light.
    glm::vec3 lightDir{0.0f, 1.0f, 0.0f};

    /// The engine's current sky, equator and ground ambient, converted to linear space.
    void UseCurrentAmbient();
    /// Towards the light is against its forward direction.
    void Set(const engine::Light& light);
    void Set(const glm::vec3& direction, const engine::Color& colour);
    /// The light reaching a vertex with `normal`: the ambient in gamma space plus the diffuse
    /// term; not clamped.
    [[nodiscard]] engine::Color CalcLighting(const glm::vec3& normal) const;
};
