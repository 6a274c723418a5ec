#pragma once
// What contact calls hand to components.

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;
class CharacterController;

/// One point of a collision, as seen from the component's own collider.
struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  ///< points from the other collider toward this one
    float separation = 0.0f; ///< metres; negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A collision as one of the two sides sees it. Pointers are valid for the call.
struct Collision {
    Collider* collider = nullptr;    ///< the other collider
    Rigidbody* rigidbody = nullptr;  ///< the other collider's rigid body, or null
    GameObject* gameObject = nullptr;///< the other collider's object
    Transform* transform = nullptr;  ///< its transform
    /// The other's velocity minus this one's at the start of the step (m/s): a ball
    /// landing on the street sees it coming up at the ball's falling speed.
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;  ///< empty for an exit

    [[nodiscard]] int contactCount() const { return static_cast<int>(contacts.size()); }
    [[nodiscard]] const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

/// One contact of CharacterController::Move, given to the controller's own object.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    glm::vec3 point{0.0f};          ///< on the collider touched
    glm::vec3 normal{0.0f};         ///< of that surface, toward the capsule
    glm::vec3 moveDirection{0.0f};
    float moveLength = 0.0f;        ///< metres of that pass left when it touched
};

}  // namespace engine
