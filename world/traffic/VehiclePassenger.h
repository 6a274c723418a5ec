#pragma once
// A rider seated on a vehicle, thrown off as a ragdoll when the vehicle crashes.

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "world/ResetOnCopy.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine
class SeededRandom;

/// Animated and kinematic while seated (the animator trigger named after `pose`); `Crash` detaches
/// it to the scene root as a ragdoll with the given velocity, passing through its own vehicle for
/// `PASSENGER_VEHICLE_COLLISION_DELAY` seconds while it spins.
class VehiclePassenger : public engine::Serializable<VehiclePassenger> {
public:
    enum class PoseType : int32_t { Cyclist = 0, Vespa = 1 };
    static constexpr float PASSENGER_VEHICLE_COLLISION_DELAY = 1.0f;

    void VisitFields(engine::FieldVisitor& v);

    PoseType pose = PoseType::Cyclist;
    /// The shrink power-up keeps a shrunk passenger on board.
    bool disableEject = false;

    [[nodiscard]] engine::Rigidbody* pelvis() const { return pelvis_->get(); }
    [[nodiscard]] engine::Transform* owner() const { return owner_->get(); }
    [[nodiscard]] const std::vector<engine::Rigidbody*>& limbs() const { return *limbs_; }

    /// Once: limb colliders, animator, limb bodies and their local positions.
    void Init();
    /// Back on board: limbs in place and kinematic, animator on, re-attached to `owner`.
    void Reset();
    /// Thrown off with `velocity` (m/s); `vehicleColliders` pass through it for a second.
    void Crash(glm::vec3 velocity, const std::vector<engine::Ref<engine::Collider>>& vehicleColliders);
    void DisableEject() { disableEject = true; }
    /// Collisions between every limb collider and every one of `colliders` on exactly when `enabled`.
    void EnableCollision(const std::vector<engine::Ref<engine::Collider>>& colliders, bool enabled);
    /// Does nothing (a passenger takes no draw).
    void Generate(SeededRandom&) {}

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    engine::Routine Ejection(std::vector<engine::Ref<engine::Collider>> vehicleColliders, float delay);

    bool isInit_ = false;
    // Its own seat pose, so a re-attach after an ejection puts it back on the seat.
    glm::vec3 seatPosition_{0.0f};
    glm::quat seatRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    ResetOnCopy<engine::Ref<engine::Rigidbody>> pelvis_;
    ResetOnCopy<engine::Ref<engine::Rigidbody>> middleSpine_;
    ResetOnCopy<engine::Ref<engine::Transform>> owner_;
    ResetOnCopy<engine::Ref<engine::Animator>> animator_;
    ResetOnCopy<std::vector<engine::Rigidbody*>> limbs_;
    ResetOnCopy<std::vector<glm::vec3>> limbPositions_;
    ResetOnCopy<std::vector<engine::Collider*>> limbColliders_;
};
