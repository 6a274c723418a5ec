/*
 * Mirrors a component's settings, pose and velocities into a body in the physics world. Enabling
 * creates the body from the stored fields and binds the colliders below it; disabling saves the
 * velocities and removes the body. In between, settings are stored and also forwarded when WorldIf
 * finds a live body, while SyncToWorld and SyncFromWorld carry the pose each way, comparing with
 * the last synced pose to see whether anything moved.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"

namespace engine {

namespace {

// Gives the world while the handle names a live body, else null, so callers can fall back to
// stored fields. Existence is tested before Get() because a component may be used when there is no
// scene.
PhysicsWorld* WorldIf(BodyId body) {
    if (body.IsNull() || !PhysicsScene::Exists()) return nullptr;
    PhysicsWorld& w = PhysicsScene::Get().world();
    return w.IsAlive(body) ? &w : nullptr;
}

}  // namespace

// Copies settings but not the body handle, synced state or pending velocities: with a shared
// handle, one component could remove the other's body. The copy gets its own body in OnEnable.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Serializable(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      detectCollisions_(o.detectCollisions_),
      interpolation_(o.interpolation_),
      constraints_(o.constraints_),
      centerOfMass_(o.centerOfMass_) {}

Rigidbody::~Rigidbody() {
    if (!body_.IsNull() && PhysicsScene::Exists()) OnDisable();
}

void Rigidbody::OnEnable() {
    PhysicsScene& scene = PhysicsScene::Get();
    BodySettings s;
    s.pose = {transform().position(), transform().rotation()};
    s.mass = mass_;
    s.drag = drag_;
    s.angularDrag = angularDrag_;
    s.maxAngularVelocity = maxAngularVelocity_;
    s.useGravity = useGravity_;
    s.isKinematic = isKinematic_;
    s.detectCollisions = detectCollisions_;
    s.centerOfMass = centerOfMass_;
    s.constraints = constraints_;
    s.layer = gameObject().layer();
    s.user = reinterpret_cast<std::uintptr_t>(this);
    body_ = scene.world().CreateBody(s);
    // Recording the starting pose and layer keeps the first SyncToWorld from taking them for a
    // change.
    syncedPose_ = s.pose;
    syncedLayer_ = s.layer;
    scene.Register(*this);
    // Needs body_ to be set: WheelCollider::Bind, for one, gives up on a null bodyId.
    Rebind();
    // A kinematic body starts without the saved velocities.
    if (!isKinematic_) {
        scene.world().SetVelocity(body_, pendingVelocity_);
        scene.world().SetAngularVelocity(body_, pendingAngular_);
    }
}

void Rigidbody::OnDisable() {
    if (body_.IsNull()) return;
    PhysicsScene& scene = PhysicsScene::Get();
    // Read before RemoveBody, so that disabling and enabling again resumes the motion of a
    // non-kinematic body.
    pendingVelocity_ = scene.world().Velocity(body_);
    pendingAngular_ = scene.world().AngularVelocity(body_);
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true))
        if (c->attachedRigidbody() == this) c->Unbind();  // their pairs end with exit calls
    scene.world().RemoveBody(body_);
    // Cleared before Rebind, so wheels that look up this component find no body and stay unbound.
    body_ = {};
    scene.Unregister(*this);
    Rebind();  // colliders still enabled stand alone now
}

// Binds enabled colliders whose nearest Rigidbody is this one; those under a nested Rigidbody are
// left to it.
void Rigidbody::Rebind() {
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>())
        if (c->isActiveAndEnabled() && c->gameObject().GetComponentInParent<Rigidbody>() == this) c->Bind();
}

// Pushes layer and pose only when they differ from the last synced ones. With syncedPose_ at (0,
// 1, 0), moving the object to (5, 1, 0) teleports the body once; the next call finds them equal
// and does nothing.
void Rigidbody::SyncToWorld() {
    PhysicsWorld* w = WorldIf(body_);
    if (!w) return;
    const int layer = gameObject().layer();
    if (layer != syncedLayer_) {
        w->SetBodyLayer(body_, layer);
        syncedLayer_ = layer;
    }
    const PhysicsPose now{transform().position(), transform().rotation()};
    if (now.position != syncedPose_.position || now.rotation != syncedPose_.rotation) {
        w->SetBodyPose(body_, now);  // moved by code: a teleport
        syncedPose_ = now;
    }
}

void Rigidbody::SyncFromWorld() {
    PhysicsWorld* w = WorldIf(body_);
    if (!w) return;
    const PhysicsPose pose = w->BodyPose(body_);
    // An unmoved body leaves the transform unwritten, so a move made by code and not yet pushed
    // survives.
    if (pose.position == syncedPose_.position && pose.rotation == syncedPose_.rotation) return;
    transform().SetPositionAndRotation(pose.position, pose.rotation);
    // Stores what the transform reports, not the pose written: a rounding difference would
    // otherwise look like a move by code in the next SyncToWorld.
    syncedPose_ = {transform().position(), transform().rotation()};
}

void Rigidbody::SetMass(float kilograms) {
    mass_ = kilograms;
    if (auto* w = WorldIf(body_)) w->SetMass(body_, kilograms);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    // The world takes both drags in one call, so the other one is passed along unchanged.
    if (auto* w = WorldIf(body_)) w->SetDrag(body_, drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (auto* w = WorldIf(body_)) w->SetDrag(body_, drag_, angularDrag_);
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    maxAngularVelocity_ = radiansPerSecond;
    if (auto* w = WorldIf(body_)) w->SetMaxAngularVelocity(body_, radiansPerSecond);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (auto* w = WorldIf(body_)) w->SetUseGravity(body_, use);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (auto* w = WorldIf(body_)) w->SetKinematic(body_, kinematic);
}

void Rigidbody::SetDetectCollisions(bool detect) {
    detectCollisions_ = detect;
    if (auto* w = WorldIf(body_)) w->SetDetectCollisions(body_, detect);
}

void Rigidbody::SetConstraints(std::uint32_t constraints) {
    constraints_ = constraints;
    if (auto* w = WorldIf(body_)) w->SetConstraints(body_, constraints);
}

// A live body answers for itself, which covers the automatic centre; without one, an unset centre
// reads as zero.
glm::vec3 Rigidbody::centerOfMass() const {
    if (auto* w = WorldIf(body_)) return w->CenterOfMass(body_);
    return centerOfMass_.value_or(glm::vec3(0.0f));
}

void Rigidbody::SetCenterOfMass(glm::vec3 local) {
    centerOfMass_ = local;
    if (auto* w = WorldIf(body_)) w->SetCenterOfMass(body_, local);
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMass_.reset();
    if (auto* w = WorldIf(body_)) w->SetCenterOfMass(body_, std::nullopt);
}

glm::vec3 Rigidbody::worldCenterOfMass() const { return transform().TransformPoint(centerOfMass()); }

glm::vec3 Rigidbody::velocity() const {
    if (auto* w = WorldIf(body_)) return w->Velocity(body_);
    return pendingVelocity_;
}

void Rigidbody::SetVelocity(glm::vec3 v) {
    // Without a live body the value waits for OnEnable.
    if (auto* w = WorldIf(body_)) w->SetVelocity(body_, v);
    else pendingVelocity_ = v;
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (auto* w = WorldIf(body_)) return w->AngularVelocity(body_);
    return pendingAngular_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 av) {
    if (auto* w = WorldIf(body_)) w->SetAngularVelocity(body_, av);
    else pendingAngular_ = av;
}

glm::vec3 Rigidbody::position() const {
    if (auto* w = WorldIf(body_)) return w->BodyPose(body_).position;
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    if (auto* w = WorldIf(body_)) return w->BodyPose(body_).rotation;
    return transform().rotation();
}

// Moves the object first, then syncs at once so the body does not wait for the next sync; without
// a body, OnEnable picks the transform up later.
void Rigidbody::SetPosition(glm::vec3 p) {
    transform().SetPosition(p);
    SyncToWorld();
}

void Rigidbody::SetRotation(glm::quat q) {
    transform().SetRotation(q);
    SyncToWorld();
}

// Forces are dropped when there is no live body, unlike velocities, which are kept.
void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (auto* w = WorldIf(body_)) w->AddForce(body_, force, mode);
}

// Turns body axes into world axes: at 90 degrees about y, local (0, 0, 1) becomes (1, 0, 0).
void Rigidbody::AddRelativeForce(glm::vec3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    if (auto* w = WorldIf(body_)) w->AddTorque(body_, torque, mode);
}

void Rigidbody::AddRelativeTorque(glm::vec3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode) {
    if (auto* w = WorldIf(body_)) w->AddForceAtPosition(body_, force, position, mode);
}

void Rigidbody::AddExplosionForce(float force, glm::vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (auto* w = WorldIf(body_)) w->AddExplosionForce(body_, force, position, radius, upwardsModifier, mode);
}

void Rigidbody::MovePosition(glm::vec3 position) {
    if (auto* w = WorldIf(body_)) w->MoveBodyPosition(body_, position);
}

void Rigidbody::MoveRotation(glm::quat rotation) {
    if (auto* w = WorldIf(body_)) w->MoveBodyRotation(body_, rotation);
}

void Rigidbody::Sleep() {
    if (auto* w = WorldIf(body_)) w->Sleep(body_);
}

void Rigidbody::WakeUp() {
    if (auto* w = WorldIf(body_)) w->WakeUp(body_);
}

bool Rigidbody::IsSleeping() const {
    auto* w = WorldIf(body_);
    return w && w->IsSleeping(body_);
}

}  // namespace engine
