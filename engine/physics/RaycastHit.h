#pragma once
// One hit of a physics query, as components see it.

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// One hit of a query; pointers are valid until something is destroyed.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the collider's rigid body, or null
    Transform* transform = nullptr;  ///< the rigid body's transform, else the collider's
};

}  // namespace engine
