/*
 * Turns a vertex normal into a light colour. UseCurrentAmbient and either Set fill different
 * fields, so their order is free, and CalcLighting then only reads what they left.
 */
#include "world/baking/LightBakeParams.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <glm/geometric.hpp>

void LightBakeParams::UseCurrentAmbient() {
    ambientTop = engine::RenderSettings::ambientSkyColor.linear();
    ambientMid = engine::RenderSettings::ambientEquatorColor.linear();
    ambientBot = engine::RenderSettings::ambientGroundColor.linear();
}

void LightBakeParams::Set(const engine::Light& light) {
    lightDir = -light.transform().forward();
    lightColor = light.color * light.intensity;
}

void LightBakeParams::Set(const glm::vec3& direction, const engine::Color& colour) {
    lightDir = direction;
    lightColor = colour;
}

engine::Color LightBakeParams::CalcLighting(const glm::vec3& normal) const {
    // The weights sum to 1: normal.y = 0.25 mixes three quarters equator with one quarter sky.
    // This needs a unit normal, since a longer one would make the equator's weight negative.
    const engine::Color ambient = normal.y > 0.0f ? ambientMid * (1.0f - normal.y) + ambientTop * normal.y
                                                  : ambientMid * (1.0f + normal.y) + ambientBot * (-normal.y);
    const engine::Color diffuse = lightColor * std::max(0.0f, glm::dot(normal, lightDir));
    return ambient.gamma() + diffuse;
}
