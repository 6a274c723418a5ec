#pragma once
// A simulated body: the colliders under it move with it.

#include <optional>

#include "engine/resources/Serializable.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// A rigid body on an object. Its colliders are those on its object and on
/// children that have no nearer Rigidbody. Forces are applied in the next physics
/// step. Every setter works before the body exists (the value is kept).
class Rigidbody : public Serializable<Rigidbody, Component> {
public:
    /// The fields content files set (engine/resources).
    void VisitFields(FieldVisitor& v);
    enum class Interpolation { None, Interpolate, Extrapolate };

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    [[nodiscard]] float mass() const { return mass_; }
    void SetMass(float kilograms);
    [[nodiscard]] float drag() const { return drag_; }
    void SetDrag(float drag);
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    [[nodiscard]] float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    [[nodiscard]] bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    [[nodiscard]] bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    [[nodiscard]] bool detectCollisions() const { return detectCollisions_; }
    /// Off: the body still moves but touches nothing.
    void SetDetectCollisions(bool detect);
    /// Kept for the render layer; the physics step itself always writes the exact pose.
    [[nodiscard]] Interpolation interpolation() const { return interpolation_; }
    void SetInterpolation(Interpolation mode) { interpolation_ = mode; }
    [[nodiscard]] std::uint32_t constraints() const { return constraints_; }
    void SetConstraints(std::uint32_t constraints);

    /// Centre of mass in the object's frame (automatic until set).
    [[nodiscard]] glm::vec3 centerOfMass() const;
    void SetCenterOfMass(glm::vec3 local);
    void ResetCenterOfMass();
    [[nodiscard]] glm::vec3 worldCenterOfMass() const;

    [[nodiscard]] glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 v);
    /// Radians/s about world axes.
    [[nodiscard]] glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 w);
    [[nodiscard]] glm::vec3 position() const;
    [[nodiscard]] glm::quat rotation() const;
    /// Teleports the body and its object (no velocity is implied).
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    /// A force in the body's own axes.
    void AddRelativeForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float force, glm::vec3 position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    /// Kinematic bodies glide there in the next step; dynamic ones are placed at once.
    void MovePosition(glm::vec3 position);
    void MoveRotation(glm::quat rotation);
    void Sleep();
    void WakeUp();
    [[nodiscard]] bool IsSleeping() const;

    // --- for the physics layer ---
    [[nodiscard]] BodyId bodyId() const { return body_; }
    void SyncToWorld();
    void SyncFromWorld();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Rebind();
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    Interpolation interpolation_ = Interpolation::None;
    std::uint32_t constraints_ = ConstraintsNone;
    std::optional<glm::vec3> centerOfMass_;
    glm::vec3 pendingVelocity_{0.0f}, pendingAngular_{0.0f};
    BodyId body_;
    PhysicsPose syncedPose_;
    int syncedLayer_ = -1;
};

}  // namespace engine
