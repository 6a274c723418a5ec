/*
 * Carries a vehicle's steering, drive and brake values over to one wheel collider and lets the
 * visible wheel follow that collider's pose. `Awake` finds the mesh, collider and vehicle that the
 * other methods need. `Start` sets the tyre grip once, `Update` steers and moves the mesh, and
 * `FixedUpdate` passes on the torques.
 */
#include "world/traffic/VehicleWheel.h"

#include "engine/resources/Fields.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/time/Time.h"
#include "world/traffic/Vehicle.h"

void VehicleWheel::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "rotateWheelMesh", rotateWheelMesh);
    engine::Field(v, "steeringWheel", steeringWheel);
    engine::Field(v, "wheelPoseLerpRate", wheelPoseLerpRate);
}

void VehicleWheel::Awake() {
    *wheelMeshxForm_ = transform().Find("Mesh");
    *wheel_ = gameObject().GetComponent<engine::WheelCollider>();
    *myVehicle_ = gameObject().GetComponentInParent<Vehicle>(true);
}

void VehicleWheel::Start() {
    engine::WheelCollider* w = wheel();
    const Vehicle* v = myVehicle_->get();
    if (!w || !v) return;
    const bool front = transform().localPosition().z > 0.0f;
    // Only the stiffness changes; the rest of both curves stays as set on the collider.
    engine::WheelFrictionCurve forward = w->forwardFriction();
    engine::WheelFrictionCurve sideways = w->sidewaysFriction();
    forward.stiffness = front ? v->frontWheelForwardStiffness : v->rearWheelForwardStiffness;
    sideways.stiffness = front ? v->frontWheelLateralStiffness : v->rearWheelLateralStiffness;
    w->SetForwardFriction(forward);
    w->SetSidewaysFriction(sideways);
}

void VehicleWheel::SetEnabled(bool enable) {
    Behaviour::SetEnabled(enable);
    if (engine::WheelCollider* w = wheel()) w->SetEnabled(enable);
}

void VehicleWheel::Update() {
    engine::WheelCollider* w = wheel();
    const Vehicle* v = myVehicle_->get();
    // While the collider is switched off, steering is not updated and the mesh is not moved.
    if (!w || !v || !w->enabled()) return;
    if (steeringWheel) w->SetSteerAngle(std::clamp(v->steeringAngle, -MAX_STEER_ANGLE, MAX_STEER_ANGLE));
    engine::Transform* mesh = wheelMeshxForm_->get();
    if (!rotateWheelMesh || !mesh) return;
    glm::vec3 position(0.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    w->GetWorldPose(position, rotation);
    // At a rate of 30 and a frame of 1/60 second, t is 0.5, so the mesh covers half the remaining
    // way.
    const float t = wheelPoseLerpRate * engine::Time::deltaTime();
    mesh->SetPosition(engine::Vec::Lerp(mesh->position(), position, t));
    mesh->SetRotation(engine::Quat::Slerp(mesh->rotation(), rotation, t));
}

void VehicleWheel::FixedUpdate() {
    engine::WheelCollider* w = wheel();
    const Vehicle* v = myVehicle_->get();
    if (!w || !v) return;
    // Zeros are written after a crash instead of skipping the calls, so the last torques do not
    // stay on the collider.
    w->SetBrakeTorque(v->crashed ? 0.0f : v->brakeTorque);
    w->SetMotorTorque(v->crashed ? 0.0f : v->motorTorque);
}
