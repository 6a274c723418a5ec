#pragma once
// A wheel of a vehicle body: suspension, drive, brake and steering.

#include "engine/resources/Serializable.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

/// A tyre's grip curve; the physics uses `stiffness` and keeps the rest for authoring.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f, extremumValue = 1.0f;
    float asymptoteSlip = 0.8f, asymptoteValue = 0.5f;
    float stiffness = 1.0f;
};

/// Spring (N/m), damper (N·s/m) and where along the travel the spring starts to push.
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

/// A ray-cast wheel. It needs a Rigidbody on its object or a parent; the wheel
/// hangs from its object's position down the body's up axis.
class WheelCollider : public Serializable<WheelCollider, Collider> {
public:
    /// The fields content files set (engine/resources).
    void VisitFields(FieldVisitor& v);
    WheelCollider() = default;
    WheelCollider(const WheelCollider& other);
    ~WheelCollider() override;

    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; Rebuild(); }
    [[nodiscard]] float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float d) { suspensionDistance_ = d; Rebuild(); }
    [[nodiscard]] JointSpring suspensionSpring() const { return spring_; }
    void SetSuspensionSpring(JointSpring s) { spring_ = s; Rebuild(); }
    [[nodiscard]] float mass() const { return mass_; }
    void SetMass(float kg) { mass_ = kg; Rebuild(); }
    [[nodiscard]] WheelFrictionCurve forwardFriction() const { return forward_; }
    void SetForwardFriction(WheelFrictionCurve c);
    [[nodiscard]] WheelFrictionCurve sidewaysFriction() const { return sideways_; }
    void SetSidewaysFriction(WheelFrictionCurve c);

    /// N·m.
    [[nodiscard]] float motorTorque() const { return motorTorque_; }
    void SetMotorTorque(float t) { motorTorque_ = t; PushDrive(); }
    [[nodiscard]] float brakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float t) { brakeTorque_ = t; PushDrive(); }
    /// Degrees, positive to the right.
    [[nodiscard]] float steerAngle() const { return steerAngle_; }
    void SetSteerAngle(float degrees) { steerAngle_ = degrees; PushDrive(); }

    [[nodiscard]] bool isGrounded() const;
    [[nodiscard]] float rpm() const;
    /// The ground under the wheel; false when it is in the air.
    bool GetGroundHit(RaycastHit& hit) const;
    /// World pose of the wheel's centre, spin and steering included.
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;

    void Bind() override;
    void Unbind() override;
    void SyncToWorld() override;

protected:
    [[nodiscard]] ShapeDesc Shape() const override { return ShapeDesc::Sphere(radius_); }

private:
    void Rebuild();
    void PushDrive();
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    JointSpring spring_;
    float mass_ = 20.0f;
    WheelFrictionCurve forward_, sideways_;
    float motorTorque_ = 0.0f, brakeTorque_ = 0.0f, steerAngle_ = 0.0f;
    WheelId wheel_;
};

}  // namespace engine
