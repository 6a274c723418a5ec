// PhysicsWorld: rigid bodies, their mass, forces and poses.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// Keeps each body's BodySettings and its Bullet rigid body in agreement, and turns forces,
// teleports and moves into state that a later step uses. The stored settings are the master copy:
// setters change them, then UpdateBodyMass, RebuildBody or Refresh carries the change to Bullet.
// RebuildBody is the heavier route, needed when the centre of mass changes, and it ends in
// UpdateBodyMass. Forces and kinematic targets are only gathered in the record here. Callers work
// with the object's pose, while Bullet's body origin sits at the centre of mass.
constexpr float kSleepLinear = 0.1f;   // m/s under which a body may fall asleep
constexpr float kSleepAngular = 0.1f;  // rad/s

// A set bit freezes its axis: with only the x bit set the result is (0, 1, 1), which cancels
// motion along or about x.
btVector3 Factor(std::uint32_t constraints, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return {constraints & x ? 0.0f : 1.0f, constraints & y ? 0.0f : 1.0f, constraints & z ? 0.0f : 1.0f};
}

}  // namespace

// Recomputes everything Bullet derives from the settings. It reads inertia from the current
// collision shape, so a new shape must be set before this is called.
void PhysicsWorld::Impl::UpdateBodyMass(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.s.isKinematic) {
        // Mass 0 gives infinite inertia in Bullet, so contacts cannot push the body. b.s.mass
        // keeps its value and applies again when the body turns dynamic.
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        rb.getCollisionShape()->calculateLocalInertia(b.s.mass, inertia);
        rb.setMassProps(b.s.mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet's setActivationState refuses to leave DISABLE_DEACTIVATION, so a body that was
        // kinematic must be forced back or it would never sleep.
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    }
    rb.updateInertiaTensor();
    // Without this flag Bullet overwrites the body's own gravity with the world's when the body is
    // added, undoing useGravity = false.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(b.s.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    rb.setLinearFactor(Factor(b.s.constraints, FreezePositionX, FreezePositionY, FreezePositionZ));
    rb.setAngularFactor(Factor(b.s.constraints, FreezeRotationX, FreezeRotationY, FreezeRotationZ));
}

// Rebuilds the compound shape from the attached colliders. The object's pose is read before the
// centre of mass changes and restored afterwards, so the object stays put while Bullet's origin
// moves inside it.
void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    const PhysicsPose pose = ObjectPose(b);
    const bool wasIn = b.inWorld;
    RemoveBodyObject(b);
    // Centre of mass: as set, or the volume-weighted centre of the solid colliders.
    if (b.s.centerOfMass) {
        b.com = *b.s.centerOfMass;
    } else {
        glm::vec3 sum(0.0f);
        float volume = 0.0f;
        for (auto slot : b.colliders) {
            const ColliderRec& c = *colliders.AtIndex(slot);
            // Colliders that have their own collision object, or are disabled, add neither shape
            // nor weight to the body.
            if (c.object || !c.s.enabled) continue;
            // The floor lets a shape without volume still count and keeps the division below
            // defined.
            const float v = std::max(c.s.shape.Volume(), 1e-9f);
            sum += c.s.pose.position * v;
            volume += v;
        }
        // Volumes 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3. With no solid collider the centre is
        // the object's origin.
        b.com = volume > 0.0f ? sum / volume : glm::vec3(0.0f);
    }
    // The assignment frees the previous compound while rb may still point to it, so the shape must
    // be replaced below before anything reads it.
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.colliders.size()));
    b.childColliders.clear();
    for (auto slot : b.colliders) {
        ColliderRec& c = *colliders.AtIndex(slot);
        c.child = -1;
        if (c.object || !c.s.enabled) continue;
        // The child index in the compound equals the index in childColliders, so both must be
        // appended together; -1 marks a collider outside the compound.
        c.child = static_cast<int>(b.childColliders.size());
        // Children are placed relative to the centre of mass: a collider at x = 4 with the centre
        // at x = 3 becomes a child at x = 1.
        b.compound->addChildShape(btTransform(ToBt(c.s.pose.rotation), ToBt(c.s.pose.position - b.com)),
                                  c.shape->Get());
        b.childColliders.push_back(slot);
    }
    if (b.childColliders.empty()) b.rb->setCollisionShape(b.placeholder.get());
    else b.rb->setCollisionShape(b.compound.get());
    // The first child supplies the body-level friction and restitution; with no children the
    // earlier values stay.
    if (!b.childColliders.empty()) {
        const ColliderRec& first = *colliders.AtIndex(b.childColliders.front());
        b.rb->setFriction(first.s.friction);
        b.rb->setRestitution(first.s.bounciness);
    }
    UpdateBodyMass(b);
    PlaceBody(b, pose);
    if (wasIn) AddBodyObject(b);
}

// The body starts without colliders, so a small placeholder sphere gives Bullet a shape with
// non-zero inertia. It joins the world last, once pose, mass and flags are set.
BodyId PhysicsWorld::CreateBody(const BodySettings& settings) {
    Impl& w = *impl_;
    w.RequireNotStepping("CreateBody");
    // Written as a negation so that NaN is rejected too.
    if (!(settings.mass > 0.0f)) throw std::invalid_argument("rigid body mass must be above 0");
    if (settings.layer < 0 || settings.layer >= PhysicsLayers::kLayerCount)
        throw std::invalid_argument("rigid body layer must be 0..31");
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.s = settings;
    b.placeholder = std::make_unique<btSphereShape>(0.05f);
    btRigidBody::btRigidBodyConstructionInfo info(settings.mass, nullptr, b.placeholder.get());
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // Drag lives only in the settings; Bullet's own damping stays at zero.
    b.rb->setDamping(0.0f, 0.0f);
    // Moving the pointer does not move the record, so b stays usable. The id has to exist before
    // the user indices that lead from the Bullet object back to its slot.
    const BodyId id = w.bodies.Add(std::move(rec));
    b.rb->setUserIndex(kKindBody);
    b.rb->setUserIndex2(static_cast<int>(id.index));
    b.com = settings.centerOfMass.value_or(glm::vec3(0.0f));
    w.PlaceBody(b, settings.pose);
    // Equal poses keep interpolation still until the body first moves.
    b.prevPose = settings.pose;
    w.UpdateBodyMass(b);
    w.AddBodyObject(b);
    return id;
}

// Does nothing for a dead id. Joints go first because their constraints refer to the rigid body,
// which must outlive them.
void PhysicsWorld::RemoveBody(BodyId id) {
    Impl& w = *impl_;
    w.RequireNotStepping("RemoveBody");
    BodyRec* b = w.bodies.Find(id);
    if (!b) return;
    for (std::uint32_t i = 0; i < w.joints.Capacity(); ++i) {
        const JointRec* j = w.joints.AtIndex(i);
        // A body may be at either end of a joint, so both ids are compared.
        if (j && (j->s.body == id || j->s.connectedBody == id)) RemoveJoint(w.joints.IdOf(i));
    }
    for (std::uint32_t i = 0; i < w.wheels.Capacity(); ++i) {
        const WheelRec* wh = w.wheels.AtIndex(i);
        if (wh && wh->s.body == id) w.wheels.Remove(w.wheels.IdOf(i));
    }
    for (auto slot : b->colliders) {
        ColliderRec& c = *w.colliders.AtIndex(slot);
        w.RemoveObject(c);
        w.ForgetIgnores(slot);
        w.colliders.Remove(w.colliders.IdOf(slot));
    }
    b->colliders.clear();
    w.RemoveBodyObject(*b);
    w.bodies.Remove(id);
}

bool PhysicsWorld::IsAlive(BodyId id) const { return impl_->bodies.Find(id) != nullptr; }
const BodySettings& PhysicsWorld::Body(BodyId id) const { return impl_->bodies.At(id).s; }
PhysicsPose PhysicsWorld::BodyPose(BodyId id) const { return impl_->ObjectPose(impl_->bodies.At(id)); }

// Blends from prevPose to the current pose: x going from 2 to 4 gives 2.5 at alpha 0.25. Values
// outside 0..1 are clamped, so it never extrapolates.
PhysicsPose PhysicsWorld::InterpolatedPose(BodyId id, float alpha) const {
    const BodyRec& b = impl_->bodies.At(id);
    const PhysicsPose now = impl_->ObjectPose(b);
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    return {glm::mix(b.prevPose.position, now.position, alpha), glm::slerp(b.prevPose.rotation, now.rotation, alpha)};
}

void PhysicsWorld::SetBodyPose(BodyId id, const PhysicsPose& pose) {
    impl_->RequireNotStepping("SetBodyPose");
    BodyRec& b = impl_->bodies.At(id);
    impl_->PlaceBody(b, pose);
    // Resetting the previous pose stops interpolation from sweeping across the teleport, and
    // dropping the targets stops an older move request from pulling the body away.
    b.prevPose = pose;
    b.targetPosition.reset();
    b.targetRotation.reset();
    if (!b.s.isKinematic) b.rb->activate(true);
}

// A dynamic body is teleported at once with its rotation kept. A kinematic one only stores a
// target, separate from the rotation target, so both can be requested for the same step.
void PhysicsWorld::MoveBodyPosition(BodyId id, glm::vec3 position) {
    BodyRec& b = impl_->bodies.At(id);
    if (!b.s.isKinematic) {
        SetBodyPose(id, {position, BodyPose(id).rotation});
        return;
    }
    b.targetPosition = position;
}

void PhysicsWorld::MoveBodyRotation(BodyId id, glm::quat rotation) {
    BodyRec& b = impl_->bodies.At(id);
    if (!b.s.isKinematic) {
        SetBodyPose(id, {BodyPose(id).position, rotation});
        return;
    }
    b.targetRotation = rotation;
}

glm::vec3 PhysicsWorld::Velocity(BodyId id) const { return ToGlm(impl_->bodies.At(id).rb->getLinearVelocity()); }

void PhysicsWorld::SetVelocity(BodyId id, glm::vec3 velocity) {
    impl_->RequireNotStepping("SetVelocity");
    BodyRec& b = impl_->bodies.At(id);
    if (b.s.isKinematic) return;
    b.rb->setLinearVelocity(ToBt(velocity));
    // A zero velocity does not wake a sleeping body.
    if (glm::dot(velocity, velocity) > 0.0f) b.rb->activate(true);
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
    return ToGlm(impl_->bodies.At(id).rb->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
    impl_->RequireNotStepping("SetAngularVelocity");
    BodyRec& b = impl_->bodies.At(id);
    if (b.s.isKinematic) return;
    b.rb->setAngularVelocity(ToBt(velocity));
    if (glm::dot(velocity, velocity) > 0.0f) b.rb->activate(true);
}

// Gathers into force or deltaV by mode. With mass 2 and an input of 10, Force adds 10 and
// Acceleration 20 to force, while Impulse adds 5 and VelocityChange 10 to deltaV. The mass is read
// now, so a later SetMass does not rescale what is already gathered.
void PhysicsWorld::AddForce(BodyId id, glm::vec3 force, ForceMode mode) {
    impl_->RequireNotStepping("AddForce");
    BodyRec& b = impl_->bodies.At(id);
    if (b.s.isKinematic) return;
    switch (mode) {
        case ForceMode::Force: b.force += force; break;
        case ForceMode::Acceleration: b.force += force * b.s.mass; break;
        case ForceMode::Impulse: b.deltaV += force / b.s.mass; break;
        case ForceMode::VelocityChange: b.deltaV += force; break;
    }
    b.rb->activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, glm::vec3 torque, ForceMode mode) {
    impl_->RequireNotStepping("AddTorque");
    BodyRec& b = impl_->bodies.At(id);
    if (b.s.isKinematic) return;
    const btMatrix3x3& invInertia = b.rb->getInvInertiaTensorWorld();
    switch (mode) {
        case ForceMode::Force: b.torque += torque; break;
        // Converted to angular velocity here, taking lastDt as the step length: 6 rad/s² at 1/30 s
        // adds 0.2 rad/s.
        case ForceMode::Acceleration: b.deltaW += torque * impl_->lastDt; break;
        // Uses the world inverse inertia for the orientation at the time of the call.
        case ForceMode::Impulse: b.deltaW += ToGlm(invInertia * ToBt(torque)); break;
        case ForceMode::VelocityChange: b.deltaW += torque; break;
    }
    b.rb->activate(true);
}

// Splits the push into a force through the centre of mass and a torque from the lever arm r.
void PhysicsWorld::AddForceAtPosition(BodyId id, glm::vec3 force, glm::vec3 position, ForceMode mode) {
    impl_->RequireNotStepping("AddForceAtPosition");
    BodyRec& b = impl_->bodies.At(id);
    if (b.s.isKinematic) return;
    const glm::vec3 r = position - ToGlm(b.rb->getCenterOfMassPosition());
    AddForce(id, force, mode);
    const glm::vec3 torque = glm::cross(r, force);
    switch (mode) {
        case ForceMode::Force: AddTorque(id, torque, ForceMode::Force); break;
        // Multiplying by mass turns the mass-independent modes into a real torque or angular
        // impulse, so the body's inertia still shapes the spin. For VelocityChange 3 at a lever of
        // 1 with mass 2, the angular impulse is 6.
        case ForceMode::Acceleration: AddTorque(id, torque * b.s.mass, ForceMode::Force); break;
        case ForceMode::Impulse: AddTorque(id, torque, ForceMode::Impulse); break;
        case ForceMode::VelocityChange: AddTorque(id, torque * b.s.mass, ForceMode::Impulse); break;
    }
}

// Distance runs from the lowered centre to the centre of mass, so upwardsModifier changes strength
// as well as direction. Force 100 with radius 10 at distance 4 gives 60. Kinematic bodies are
// turned away by AddForce.
void PhysicsWorld::AddExplosionForce(BodyId id, float force, glm::vec3 position, float radius,
                                     float upwardsModifier, ForceMode mode) {
    BodyRec& b = impl_->bodies.At(id);
    const glm::vec3 centre = ToGlm(b.rb->getCenterOfMassPosition());
    const glm::vec3 origin = position - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 away = centre - origin;
    const float distance = glm::length(away);
    // Bodies out of reach return before AddForce and so are not woken.
    if (radius > 0.0f && distance > radius) return;
    // At the very centre there is no direction to normalise, so the push goes straight up.
    away = distance > 1e-6f ? away / distance : glm::vec3(0.0f, 1.0f, 0.0f);
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    AddForce(id, away * force * falloff, mode);
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Impl& w = *impl_;
    w.RequireNotStepping("SetKinematic");
    BodyRec& b = w.bodies.At(id);
    if (b.s.isKinematic == kinematic) return;
    b.s.isKinematic = kinematic;
    b.targetPosition.reset();
    b.targetRotation.reset();
    // The flags must change before Refresh so that it works with the new state.
    w.UpdateBodyMass(b);
    w.Refresh(b.rb.get());
    if (!kinematic) b.rb->activate(true);
}

bool PhysicsWorld::IsKinematic(BodyId id) const { return impl_->bodies.At(id).s.isKinematic; }

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    BodyRec& b = impl_->bodies.At(id);
    b.s.useGravity = useGravity;
    impl_->UpdateBodyMass(b);
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    if (!(mass > 0.0f)) throw std::invalid_argument("rigid body mass must be above 0");
    BodyRec& b = impl_->bodies.At(id);
    b.s.mass = mass;
    impl_->UpdateBodyMass(b);
}

// Only stores the values, with negatives raised to 0.
void PhysicsWorld::SetDrag(BodyId id, float drag, float angularDrag) {
    BodyRec& b = impl_->bodies.At(id);
    b.s.drag = std::max(0.0f, drag);
    b.s.angularDrag = std::max(0.0f, angularDrag);
}

void PhysicsWorld::SetMaxAngularVelocity(BodyId id, float radiansPerSecond) {
    impl_->bodies.At(id).s.maxAngularVelocity = std::max(0.0f, radiansPerSecond);
}

void PhysicsWorld::SetCenterOfMass(BodyId id, std::optional<glm::vec3> local) {
    impl_->RequireNotStepping("SetCenterOfMass");
    BodyRec& b = impl_->bodies.At(id);
    b.s.centerOfMass = local;
    // Every child offset is relative to the centre, so moving it means rebuilding the compound.
    impl_->RebuildBody(b);
}

glm::vec3 PhysicsWorld::CenterOfMass(BodyId id) const { return impl_->bodies.At(id).com; }

void PhysicsWorld::SetConstraints(BodyId id, std::uint32_t constraints) {
    BodyRec& b = impl_->bodies.At(id);
    b.s.constraints = constraints;
    impl_->UpdateBodyMass(b);
}

void PhysicsWorld::SetDetectCollisions(BodyId id, bool detect) {
    impl_->RequireNotStepping("SetDetectCollisions");
    BodyRec& b = impl_->bodies.At(id);
    if (b.s.detectCollisions == detect) return;
    b.s.detectCollisions = detect;
    impl_->Refresh(b.rb.get());
    // Children of the compound follow the body, but colliders with their own collision object need
    // refreshing one by one.
    for (auto slot : b.colliders)
        if (auto& c = *impl_->colliders.AtIndex(slot); c.object) impl_->Refresh(c.object.get());
}

void PhysicsWorld::SetBodyLayer(BodyId id, int layer) {
    impl_->RequireNotStepping("SetBodyLayer");
    if (layer < 0 || layer >= PhysicsLayers::kLayerCount) throw std::invalid_argument("rigid body layer must be 0..31");
    BodyRec& b = impl_->bodies.At(id);
    if (b.s.layer == layer) return;
    b.s.layer = layer;
    // Only the rigid body is refreshed; the colliders' own layer settings are left alone.
    impl_->Refresh(b.rb.get());
}

// Velocities are cleared so the body does not resume its old motion on waking.
void PhysicsWorld::Sleep(BodyId id) {
    BodyRec& b = impl_->bodies.At(id);
    if (b.s.isKinematic) return;
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    b.rb->setActivationState(ISLAND_SLEEPING);
}

// On a kinematic body this leaves DISABLE_DEACTIVATION in place, since Bullet's activate cannot
// override that state.
void PhysicsWorld::WakeUp(BodyId id) { impl_->bodies.At(id).rb->activate(true); }

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const BodyRec& b = impl_->bodies.At(id);
    return !b.s.isKinematic && !b.rb->isActive();
}

}  // namespace engine
