/*
 * Computes how much of a surface's own colour survives the fog at a distance, and restores the
 * scene-wide defaults. All of it works on static state.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace engine {

float RenderSettings::FogFactor(float d) {
    if (!fog) return 1.0f;
    switch (fogMode) {
    case FogMode::Linear: {
        const float span = fogEndDistance - fogStartDistance;
        // An empty or reversed range would divide by zero or flip the ramp, so it becomes a hard
        // step at the end distance.
        if (span <= 0.0f) return d >= fogEndDistance ? 0.0f : 1.0f;
        // With start 0 and end 300, a distance of 75 gives 225 / 300 = 0.75.
        return std::clamp((fogEndDistance - d) / span, 0.0f, 1.0f);
    }
    case FogMode::Exponential: return std::clamp(std::exp(-fogDensity * d), 0.0f, 1.0f);
    // Thinner than the plain exponential up close: at density 0.01 and 50 metres it gives about
    // 0.78 against 0.61, and both meet at 0.37 at 100 metres.
    case FogMode::ExponentialSquared: {
        const float x = fogDensity * d;
        return std::clamp(std::exp(-x * x), 0.0f, 1.0f);
    }
    }
    return 1.0f;
}

// These values repeat the initialisers in the header, so change both together.
void RenderSettings::Reset() {
    ambientSkyColor = {0.212f, 0.227f, 0.259f, 1.0f};
    ambientEquatorColor = {0.114f, 0.125f, 0.133f, 1.0f};
    ambientGroundColor = {0.047f, 0.043f, 0.035f, 1.0f};
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    fogDensity = 0.01f;
    skybox.reset();
    sun = nullptr;
}

} // namespace engine
