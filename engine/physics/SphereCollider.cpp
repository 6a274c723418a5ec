/*
 * Sizes the sphere by the largest scale: radius 0.5 at (1, 2, 3) gives 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

ShapeDesc SphereCollider::Shape() const {
    const glm::vec3 s = AbsScale();
    return ShapeDesc::Sphere(radius_ * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
