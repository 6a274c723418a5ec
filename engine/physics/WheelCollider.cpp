/*
 * Keeps a wheel in the physics world, attached to the body of a Rigidbody on this object or a
 * parent. Bind creates it from the stored settings and Unbind removes it; torque, steering and
 * stiffness go straight to a live wheel, while the other settings rebuild it. SyncToWorld retries
 * Bind until a body is there, so the wheel may be enabled before its body.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// wheel_ stays null in the copy, which creates its own wheel in Bind.
WheelCollider::WheelCollider(const WheelCollider& o)
    : Serializable(o),
      radius_(o.radius_),
      suspensionDistance_(o.suspensionDistance_),
      spring_(o.spring_),
      mass_(o.mass_),
      forward_(o.forward_),
      sideways_(o.sideways_),
      motorTorque_(o.motorTorque_),
      brakeTorque_(o.brakeTorque_),
      steerAngle_(o.steerAngle_) {}

WheelCollider::~WheelCollider() {
    if (PhysicsScene::Exists()) Unbind();
}

void WheelCollider::Bind() {
    // Dropping the old wheel first keeps repeated calls from leaving two.
    Unbind();
    if (!isActiveAndEnabled()) return;
    Rigidbody* rb = gameObject().GetComponentInParent<Rigidbody>();
    if (!rb || rb->bodyId().IsNull()) return;  // a wheel without a body does nothing
    WheelSettings s;
    s.body = rb->bodyId();
    s.position = PoseFor(rb).position;
    s.radius = radius_;
    s.suspensionDistance = suspensionDistance_;
    s.spring = spring_.spring;
    s.damper = spring_.damper;
    s.targetPosition = spring_.targetPosition;
    s.mass = mass_;
    s.forwardStiffness = forward_.stiffness;
    s.sidewaysStiffness = sideways_.stiffness;
    // Cast to Collider* first, so the number can be turned back into a Collider* without knowing
    // the derived type.
    s.user = reinterpret_cast<std::uintptr_t>(static_cast<Collider*>(this));
    wheel_ = PhysicsScene::Get().world().CreateWheel(s);
    attached_ = rb;
    // Torques and steering are not set in s, so a new wheel needs them sent separately.
    PushDrive();
}

void WheelCollider::Unbind() {
    if (!wheel_.IsNull() && PhysicsScene::Exists()) PhysicsScene::Get().world().RemoveWheel(wheel_);
    wheel_ = {};
    attached_ = nullptr;
}

void WheelCollider::SyncToWorld() {
    // The body going away takes the wheel with it; come back when it returns.
    if (!attached_ || attached_->bodyId().IsNull()) {
        // Bind starts with Unbind, which also clears the stale handle.
        if (isActiveAndEnabled()) Bind();
    }
}

// Without a wheel the new value just waits for the next Bind.
void WheelCollider::Rebuild() {
    if (!wheel_.IsNull()) Bind();
}

void WheelCollider::PushDrive() {
    if (wheel_.IsNull()) return;
    PhysicsWorld& w = PhysicsScene::Get().world();
    w.SetWheelDrive(wheel_, motorTorque_, brakeTorque_, steerAngle_);
}

void WheelCollider::SetForwardFriction(WheelFrictionCurve c) {
    forward_ = c;
    // Both stiffnesses go in one call, so the unchanged one is sent too.
    if (!wheel_.IsNull()) PhysicsScene::Get().world().SetWheelStiffness(wheel_, forward_.stiffness, sideways_.stiffness);
}

void WheelCollider::SetSidewaysFriction(WheelFrictionCurve c) {
    sideways_ = c;
    if (!wheel_.IsNull()) PhysicsScene::Get().world().SetWheelStiffness(wheel_, forward_.stiffness, sideways_.stiffness);
}

bool WheelCollider::isGrounded() const {
    return !wheel_.IsNull() && PhysicsScene::Get().world().Wheel(wheel_).isGrounded;
}

float WheelCollider::rpm() const { return wheel_.IsNull() ? 0.0f : PhysicsScene::Get().world().Wheel(wheel_).rpm; }

// Leaves hit untouched when it returns false.
bool WheelCollider::GetGroundHit(RaycastHit& hit) const {
    if (wheel_.IsNull()) return false;
    const auto state = PhysicsScene::Get().world().Wheel(wheel_);
    if (!state.isGrounded) return false;
    hit = PhysicsScene::Get().ToRaycastHit(state.hit);
    return true;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    // Without a wheel the object's own pose stands in.
    if (wheel_.IsNull()) {
        position = transform().position();
        rotation = transform().rotation();
        return;
    }
    const auto state = PhysicsScene::Get().world().Wheel(wheel_);
    position = state.pose.position;
    rotation = state.pose.rotation;
}

}  // namespace engine
