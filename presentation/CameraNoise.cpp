/*
 * Replaces the local x or y with a noise value each frame, so an enabled axis swings about zero
 * and not about its earlier position.
 */
#include "presentation/CameraNoise.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Noise.h"
#include "engine/time/Time.h"

void CameraNoise::Update() {
    const float t = engine::Time::time() * timeScale;
    glm::vec3 p = transform().localPosition();
    if (verticalNoise) p.y = engine::Mathf::Lerp(-heightScale, heightScale, engine::Mathf::PerlinNoise(t, t));
    // Reads the noise 10 units further on, so the sideways motion does not mirror the vertical
    // one.
    if (horizontalNoise) p.x = engine::Mathf::Lerp(-widthScale, widthScale, engine::Mathf::PerlinNoise(t + 10, t + 10));
    transform().SetLocalPosition(p);
}
