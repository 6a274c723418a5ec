/*
 * Builds a ray through Vec::Normalized, so directions no longer than 1e-5 become zero.
 */
#include "engine/math/Ray.h"

#include "engine/math/Vec.h"

namespace engine {

Ray::Ray(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(Vec::Normalized(d)) {}

}  // namespace engine
