/*
 * Applies one set of physics switches to a rigid body. The list form hands each body to the single
 * form, so both make the same calls in the same order.
 */
#include "core/PhysicsTools.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void PhysicsTools::SetLimbState(engine::Rigidbody& limb, bool kinematic, glm::vec3 velocity, bool collision,
                                bool interpolate) {
    limb.SetInterpolation(interpolate ? engine::Rigidbody::Interpolation::Interpolate
                                      : engine::Rigidbody::Interpolation::None);
    limb.SetDetectCollisions(collision);
    // The collider is looked up on the body's own object; a body without one just skips this.
    if (auto* collider = limb.gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(collision);
    // Written while the body still has its old kinematic state; the new state is set last.
    limb.SetVelocity(velocity);
    limb.SetIsKinematic(kinematic);
}

void PhysicsTools::SetLimbState(const std::vector<engine::Rigidbody*>& limbs, bool kinematic, glm::vec3 velocity,
                                bool collision, bool interpolate) {
    for (engine::Rigidbody* limb : limbs)
        if (limb) SetLimbState(*limb, kinematic, velocity, collision, interpolate);
}
