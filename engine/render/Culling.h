#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Bounds.h"

namespace engine {

class Camera;
class Renderer;

/// What a camera draws: the enabled renderers whose layer is in its culling mask, which lie
/// within the layer's cull distance (or the far plane), whose LOD group (if any) chose a level
/// holding them, and whose bounds touch the view frustum. Order is `Renderer::enabledRenderers`.
class Culling {
public:
    static void CollectVisible(const Camera& camera, std::vector<Renderer*>& out);

    /// The six planes (xyz normal pointing inwards, w offset) of a view-projection matrix.
    [[nodiscard]] static std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& viewProjection);
    [[nodiscard]] static bool Intersects(const std::array<glm::vec4, 6>& planes, const Bounds& box);
};

} // namespace engine
