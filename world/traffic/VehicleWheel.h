#pragma once
// Drives one wheel collider of a vehicle and makes the visible wheel follow it.

#include "engine/core/Ref.h"
#include "engine/physics/WheelCollider.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"

class Vehicle;

/// On the object of a wheel collider under a `Vehicle`. A wheel in front of the body (local z
/// above 0) takes the vehicle's front stiffnesses, the others the rear ones; a steering wheel
/// takes the steering angle clamped to ±45 degrees; every physics step it passes on the vehicle's
/// motor and brake torques (none once the vehicle has crashed).
class VehicleWheel : public engine::Serializable<VehicleWheel> {
public:
    static constexpr float MAX_STEER_ANGLE = 45.0f;

    void VisitFields(engine::FieldVisitor& v);

    bool rotateWheelMesh = true;
    bool steeringWheel = false;
    /// Rate of the visible wheel's pose blend, per second.
    float wheelPoseLerpRate = 30.0f;

    [[nodiscard]] engine::WheelCollider* wheel() const { return wheel_->get(); }
    /// The wheel component and its collider on or off.
    void SetEnabled(bool enable);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    ResetOnCopy<engine::Ref<Vehicle>> myVehicle_;
    ResetOnCopy<engine::Ref<engine::WheelCollider>> wheel_;
    ResetOnCopy<engine::Ref<engine::Transform>> wheelMeshxForm_;
};
