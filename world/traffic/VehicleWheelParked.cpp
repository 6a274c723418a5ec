/*
 * Sets up a parked vehicle's physics once: the centre of mass first, then the wheel brakes.
 */
#include "world/traffic/VehicleWheelParked.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

void VehicleWheelParked::Awake() {
    auto* body = gameObject().GetComponentInParent<engine::Rigidbody>(true);
    const engine::Transform* com = transform().Find("COM");
    // The body takes its centre of mass in its own local space, so the world position of "COM" is
    // converted.
    if (body && com) body->SetCenterOfMass(body->transform().InverseTransformPoint(com->position()));
}

void VehicleWheelParked::Start() {
    for (engine::WheelCollider* w : gameObject().GetComponentsInChildren<engine::WheelCollider>(true)) {
        w->SetMotorTorque(0.0f);
        w->SetBrakeTorque(100.0f);
    }
}
