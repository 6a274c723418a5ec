/*
 * Scales the capsule's height along its own axis and its radius by the larger of the other two
 * scales.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace engine {

ShapeDesc CapsuleCollider::Shape() const {
    const glm::vec3 s = AbsScale();
    // SetDirection stores any int; the clamp keeps s[d] in range.
    const int d = std::clamp(direction_, 0, 2);
    const float along = s[d];
    const float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
    return ShapeDesc::Capsule(radius_ * across, height_ * along, d);
}

}  // namespace engine
