#pragma once
// A prop that blows apart into its rigid pieces and puts itself together again when reused.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "world/ResetOnCopy.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

/// `Explode` hides `shell` and throws the rigid pieces among its children out from `origin`
/// (an explosion of `explosionForce` within `explosionRadius`); their collisions come back after
/// `collisionEnableDelay` seconds. Enabled again (its section reused), the pieces under
/// `payload` go back to where they were, animated and without collisions, and `shell` shows.
class PropExplosion : public engine::Serializable<PropExplosion> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Transform> payload;
    engine::Ref<engine::GameObject> shell;
    float explosionForce = 10.0f;
    float explosionRadius = 3.0f;
    glm::vec3 origin{0.0f};  ///< in the prop's own space
    float collisionEnableDelay = 1.0f;

    /// Blows the prop apart (the pieces are found at the first explosion).
    void Explode();
    /// The pieces found so far.
    [[nodiscard]] const std::vector<engine::Ref<engine::Rigidbody>>& props() const { return *props_; }

protected:
    /// A `SectionRigidBody` on the same object explodes it at the prop's counted hits.
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine EnableCollisions();
    ResetOnCopy<std::vector<engine::Ref<engine::Rigidbody>>> props_;
    ResetOnCopy<std::vector<glm::vec3>> startPositions_;
    ResetOnCopy<std::vector<glm::quat>> startRotations_;
};
