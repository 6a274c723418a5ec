// PhysicsWorld: joints and ray-cast wheels.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// Connects bodies with Bullet constraints and simulates wheels as suspension rays that push on
// their body. A joint turns its settings into one frame per body, and its record owns the
// constraint while the world holds a plain pointer to it. Wheel setters only store inputs;
// UpdateWheels reads them during a step, casts the rays, and adds spring and tyre forces to the
// body. It leaves extension, spin and contact data in the WheelRec, from which Wheel builds a pose
// that follows the body between steps.
constexpr float kDegToRad = 0.017453292f;
constexpr float kTwoPi = 6.2831853f;

/// A frame at `anchor` (object frame) whose x is `axis` and y is `second`, in the body's centre frame.
btTransform JointFrame(const BodyRec& b, glm::vec3 anchor, glm::vec3 axis, glm::vec3 second) {
    // The axis must not be zero, as it is normalised without a check.
    glm::vec3 x = glm::normalize(axis);
    glm::vec3 y = second - x * glm::dot(second, x);
    // If `second` is parallel to the axis, nothing is left of it and a world axis takes its place.
    // The y axis is used unless the joint axis is nearly vertical, where it would be almost
    // parallel again.
    if (glm::dot(y, y) < 1e-8f) y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    // The substitute need not be perpendicular to x, so it is projected again; otherwise the basis
    // would be skewed.
    y = glm::normalize(y - x * glm::dot(y, x));
    const glm::vec3 z = glm::cross(x, y);
    // btMatrix3x3 takes its values row by row, so x, y and z end up as the columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    // A rigid body's transform sits at its centre of mass, so the anchor is shifted from the
    // object's frame to that point.
    return btTransform(basis, ToBt(anchor - b.com));
}

}  // namespace

JointId PhysicsWorld::CreateJoint(const JointSettings& settings) {
    Impl& w = *impl_;
    w.RequireNotStepping("CreateJoint");
    // The bodies are looked up before anything is built, so a dead id throws with nothing to undo.
    BodyRec& a = w.bodies.At(settings.body);
    BodyRec* b = settings.connectedBody.IsNull() ? nullptr : &w.bodies.At(settings.connectedBody);
    const btTransform frameA = JointFrame(a, settings.anchor, settings.axis, settings.swingAxis);
    // The connected frame is wherever frame A is now, seen from the other body (or the world).
    const btTransform worldFrame = a.rb->getWorldTransform() * frameA;
    // Both frames coincide at creation, so the joint starts without error. With no rotation, an
    // anchor at world x 1.5 and the other body's centre at 2 give a frame at -0.5.
    const btTransform frameB = b ? b->rb->getWorldTransform().inverse() * worldFrame : worldFrame;
    auto rec = std::make_unique<JointRec>();
    rec->s = settings;
    switch (settings.type) {
        case JointSettings::Type::Hinge: {
            auto hinge = b ? std::make_unique<btHingeConstraint>(*a.rb, *b->rb, frameA, frameB)
                           : std::make_unique<btHingeConstraint>(*a.rb, frameA);
            if (settings.useLimits) hinge->setLimit(settings.minAngle * kDegToRad, settings.maxAngle * kDegToRad);
            rec->constraint = std::move(hinge);
            break;
        }
        case JointSettings::Type::Character: {
            auto cone = b ? std::make_unique<btConeTwistConstraint>(*a.rb, *b->rb, frameA, frameB)
                          : std::make_unique<btConeTwistConstraint>(*a.rb, frameA);
            // The cone's twist limit is the same in both directions, so the larger magnitude is
            // used: -20 to 45 degrees allows 45 either way. Limits below 1 degree are raised to 1.
            const float twist = std::max(std::abs(settings.minAngle), std::abs(settings.maxAngle));
            cone->setLimit(std::max(settings.swing2Limit, 1.0f) * kDegToRad,
                           std::max(settings.swing1Limit, 1.0f) * kDegToRad, std::max(twist, 1.0f) * kDegToRad);
            rec->constraint = std::move(cone);
            break;
        }
    }
    // Bullet compares an impulse, not a force, so the force is multiplied by the step length: 300
    // N over 1/30 s is 10 N·s. The value is fixed here, and later steps of another length shift
    // the effective force. A force of zero or less leaves the joint unbreakable.
    if (settings.breakForce > 0.0f) rec->constraint->setBreakingImpulseThreshold(settings.breakForce * w.lastDt);
    // Bullet's second argument disables collision between the linked bodies, hence the negation.
    w.world.addConstraint(rec->constraint.get(), !settings.enableCollision);
    return w.joints.Add(std::move(rec));
}

void PhysicsWorld::RemoveJoint(JointId id) {
    impl_->RequireNotStepping("RemoveJoint");
    JointRec* j = impl_->joints.Find(id);
    if (!j) return;
    // The world must let go of its pointer before the record, which owns the constraint, is
    // destroyed. An unknown id has already returned quietly.
    impl_->world.removeConstraint(j->constraint.get());
    impl_->joints.Remove(id);
}

bool PhysicsWorld::IsJointIntact(JointId id) const {
    const JointRec* j = impl_->joints.Find(id);
    // Bullet disables a constraint whose impulse passes the threshold but leaves it in the world,
    // so a broken joint keeps its record until RemoveJoint.
    return j && j->constraint->isEnabled();
}

// --- Wheels --------------------------------------------------------------------

WheelId PhysicsWorld::CreateWheel(const WheelSettings& settings) {
    impl_->RequireNotStepping("CreateWheel");
    (void)impl_->bodies.At(settings.body);  // throws for a dead body
    auto rec = std::make_unique<WheelRec>();
    rec->s = settings;
    // Starts fully extended, the same value UpdateWheels gives a wheel in the air.
    rec->extension = settings.suspensionDistance;
    return impl_->wheels.Add(std::move(rec));
}

void PhysicsWorld::RemoveWheel(WheelId id) {
    impl_->RequireNotStepping("RemoveWheel");
    impl_->wheels.Remove(id);
}

void PhysicsWorld::SetWheelDrive(WheelId id, float motorTorque, float brakeTorque, float steerAngle) {
    WheelRec& w = impl_->wheels.At(id);
    w.motorTorque = motorTorque;
    // The brake is a magnitude that UpdateWheels applies against the motion; a negative one would
    // speed the wheel up. Motor torque keeps its sign so that it can drive backwards.
    w.brakeTorque = std::max(0.0f, brakeTorque);
    w.steerAngle = steerAngle;
}

void PhysicsWorld::SetWheelStiffness(WheelId id, float forward, float sideways) {
    WheelRec& w = impl_->wheels.At(id);
    // The stiffness becomes both bounds of a clamp in UpdateWheels, and a negative one would swap
    // them, which std::clamp does not allow.
    w.s.forwardStiffness = std::max(0.0f, forward);
    w.s.sidewaysStiffness = std::max(0.0f, sideways);
}

void PhysicsWorld::SetWheelEnabled(WheelId id, bool enabled) {
    WheelRec& w = impl_->wheels.At(id);
    w.enabled = enabled;
    // Cleared at once so that a reader does not see the old contact before the next step.
    if (!enabled) w.state.isGrounded = false;
}

PhysicsWorld::WheelState PhysicsWorld::Wheel(WheelId id) const {
    const WheelRec& w = impl_->wheels.At(id);
    WheelState state = w.state;
    // The pose follows the body between steps.
    const PhysicsPose body = impl_->ObjectPose(impl_->bodies.At(w.s.body));
    const glm::vec3 up = body.rotation * glm::vec3(0, 1, 0);
    const glm::quat steer = glm::angleAxis(w.steerAngle * kDegToRad, glm::vec3(0, 1, 0));
    state.pose.position = body.position + body.rotation * w.s.position - up * w.extension;
    // Read from right to left: the wheel spins about its own axle, is steered about y, then
    // follows the body. Another order would make the axle wobble as the wheel spins.
    state.pose.rotation = body.rotation * steer * glm::angleAxis(w.spin, glm::vec3(1, 0, 0));
    return state;
}

// Each wheel is a ray along the body's down axis from the top of its suspension.
// A hit compresses a spring-damper pushing the body up at the contact; the tyre
// then drives, brakes and resists sliding sideways, all within the grip that the
// spring's load allows.
void PhysicsWorld::Impl::UpdateWheels(float dt) {
    // Counts the enabled wheels of each body, in the air or not, so that each wheel can take its
    // share of the body's mass below.
    std::vector<int> wheelCount(bodies.Capacity(), 0);
    for (std::uint32_t i = 0; i < wheels.Capacity(); ++i)
        if (const WheelRec* w = wheels.AtIndex(i); w && w->enabled) ++wheelCount[w->s.body.index];
    for (std::uint32_t i = 0; i < wheels.Capacity(); ++i) {
        WheelRec* w = wheels.AtIndex(i);
        if (!w) continue;
        BodyRec* b = bodies.Find(w->s.body);
        w->state.isGrounded = false;
        // Wheels that cannot push their body hang at full extension and skip the rest of the step.
        if (!b || !w->enabled || b->s.isKinematic || !b->inWorld) {
            w->extension = w->s.suspensionDistance;
            continue;
        }
        btRigidBody& rb = *b->rb;
        const PhysicsPose pose = ObjectPose(*b);
        const glm::vec3 up = pose.rotation * glm::vec3(0, 1, 0);
        const glm::vec3 top = pose.position + pose.rotation * w->s.position;
        // The ray runs to the bottom of the fully extended wheel: suspension 0.3 and radius 0.35
        // give 0.65.
        const float reach = w->s.suspensionDistance + w->s.radius;
        const btVector3 from = ToBt(top), to = ToBt(top - up * reach);
        struct Ray : btCollisionWorld::ClosestRayResultCallback {
            const Impl* impl;
            const BodyRec* own;
            std::uint32_t mask;
            ColliderId hitCollider;
            Ray(const btVector3& f, const btVector3& t, const Impl* i, const BodyRec* o, std::uint32_t m)
                : ClosestRayResultCallback(f, t), impl(i), own(o), mask(m) {}
            /// What the wheel stands on: solid colliders of other bodies or the street, in its mask.
            bool Accepts(const ColliderRec& c) const {
                if (!c.s.enabled || c.s.isTrigger || c.isCharacter) return false;
                // Comparing the body id also rules out sensors attached to this body, which have
                // Bullet objects of their own.
                if (c.s.body == impl->bodies.IdOf(static_cast<std::uint32_t>(own->rb->getUserIndex2()))) return false;
                return (mask >> c.s.layer & 1u) != 0 && impl->layers.Collides(own->s.layer, c.s.layer);
            }
            // Objects without a collider the wheel could stand on (its own body and sensors,
            // triggers, other layers) are skipped before the narrow phase.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return object != own->rb.get() &&
                       impl->AnyColliderOf(object, [this](std::uint32_t, const ColliderRec& c) { return Accepts(c); });
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                if (r.m_collisionObject == own->rb.get()) return m_closestHitFraction;
                const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                const ColliderRec* c = impl->ColliderOf(r.m_collisionObject, child);
                if (!c || !Accepts(*c)) return m_closestHitFraction;
                std::uint32_t slot = 0;
                impl->ColliderOf(r.m_collisionObject, child, &slot);
                // Recorded together with the base class's closest hit, so the collider belongs to
                // the point and normal read later.
                hitCollider = impl->colliders.IdOf(slot);
                return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
            }
        } ray(from, to, this, b, w->s.mask);
        world.rayTest(from, to, ray);
        if (!ray.hasHit()) {
            w->extension = w->s.suspensionDistance;
            // Moment of inertia of a solid disc, half m r squared: 20 kg at radius 0.35 gives
            // 1.225. The floor avoids dividing by zero.
            const float inertia = std::max(0.5f * w->s.mass * w->s.radius * w->s.radius, 1e-3f);
            w->angularSpeed += w->motorTorque / inertia * dt;
            const float brakeStep = w->brakeTorque / inertia * dt;
            // A brake strong enough to pass zero stops the wheel instead of reversing it: speed 1
            // with a brake step of 1.5 gives 0, not -0.5.
            w->angularSpeed = std::abs(w->angularSpeed) <= brakeStep ? 0.0f
                                                                     : w->angularSpeed - std::copysign(brakeStep, w->angularSpeed);
        } else {
            const float hitDistance = ray.m_closestHitFraction * reach;
            const float extension = std::clamp(hitDistance - w->s.radius, 0.0f, w->s.suspensionDistance);
            // A target position of 0 rests at full extension and 1 at full compression; 0.5 with
            // suspension 0.3 rests at 0.15.
            const float rest = w->s.suspensionDistance * (1.0f - std::clamp(w->s.targetPosition, 0.0f, 1.0f));
            // Must be worked out before the stored extension is overwritten. It is positive while
            // the spring is being compressed, and dt must not be zero.
            const float compressionSpeed = (w->extension - extension) / dt;
            w->extension = extension;
            // With spring 30000, rest 0.15 and extension 0.10, the spring gives 1500 N;
            // compressing at 1 m/s with damper 2000 adds 2000 N. The floor at zero keeps a
            // rebounding wheel from pulling the body down.
            const float load =
                std::max(0.0f, w->s.spring * (rest - extension) + w->s.damper * compressionSpeed);
            const glm::vec3 point = ToGlm(ray.m_hitPointWorld);
            const glm::vec3 normal = glm::normalize(ToGlm(ray.m_hitNormalWorld));
            const btVector3 rel = ToBt(point) - rb.getCenterOfMassPosition();
            // Bullet collects forces until it integrates, so the velocity read below does not yet
            // contain this push or those of other wheels.
            rb.applyForce(ToBt(up * load), rel);

            const glm::quat steer = pose.rotation * glm::angleAxis(w->steerAngle * kDegToRad, glm::vec3(0, 1, 0));
            glm::vec3 forward = steer * glm::vec3(0, 0, 1);
            // Flattens the heading onto the ground so that the tyre forces act along the surface
            // and not into it.
            forward = forward - normal * glm::dot(forward, normal);
            forward = glm::dot(forward, forward) > 1e-8f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
            const glm::vec3 side = glm::normalize(glm::cross(normal, forward));
            const glm::vec3 v = ToGlm(rb.getVelocityInLocalPoint(rel));
            const float vF = glm::dot(v, forward), vS = glm::dot(v, side);
            const float share = b->s.mass / static_cast<float>(std::max(1, wheelCount[b->rb->getUserIndex2()]));
            const float grip = w->s.friction * load;
            // The force that would stop this wheel's share of the mass from sliding within one
            // step: 0.5 m/s with 300 kg and dt 0.02 needs 7500 N. Stiffness counts at most as 1
            // here, since more would reverse the slide.
            float lateral = -vS * share / dt * std::min(1.0f, w->s.sidewaysStiffness);
            lateral = std::clamp(lateral, -grip * w->s.sidewaysStiffness, grip * w->s.sidewaysStiffness);
            float longitudinal = w->motorTorque / std::max(w->s.radius, 1e-3f);
            const float brakeMax = w->brakeTorque / std::max(w->s.radius, 1e-3f);
            const float stopForce = std::abs(vF) * share / dt;
            // Braking is limited to what stops the share of mass in one step, so a strong brake
            // brings the body to rest without driving it backwards.
            longitudinal -= std::copysign(std::min(brakeMax, stopForce), vF);
            const float longGrip = grip * w->s.forwardStiffness;
            longitudinal = std::clamp(longitudinal, -longGrip, longGrip);
            const float total = std::sqrt(lateral * lateral + longitudinal * longitudinal);
            // Each force may be within its own limit while the two together exceed the grip, so
            // both are scaled alike and the direction is kept. Forces of 3000 and 4000 make 5000;
            // with grip 4000 they become 2400 and 3200.
            if (total > grip && total > 0.0f) {
                lateral *= grip / total;
                longitudinal *= grip / total;
            }
            // Push at the height of the centre of mass so the tyre forces do not roll the body over.
            const btVector3 level = rel - ToBt(up) * ToBt(up).dot(rel);
            rb.applyForce(ToBt(side * lateral + forward * longitudinal), level);
            // Bullet does not integrate a sleeping body, so the wheel wakes it for the forces to
            // take effect.
            rb.activate(true);
            // On the ground the wheel rolls without slip, so its speed comes from the body and
            // replaces any spin gained in the air.
            w->angularSpeed = vF / std::max(w->s.radius, 1e-3f);
            w->state.isGrounded = true;
            w->state.hit.point = point;
            w->state.hit.normal = normal;
            w->state.hit.distance = hitDistance;
            w->state.hit.collider = ray.hitCollider;
            w->state.hit.body = w->state.hit.collider.IsNull() ? BodyId{} : colliders.At(w->state.hit.collider).s.body;
        }
        // Wrapping keeps the angle small, so a long drive does not wear away float precision.
        // Airborne and grounded wheels both pass here.
        w->spin = std::fmod(w->spin + w->angularSpeed * dt, kTwoPi);
        w->state.rpm = w->angularSpeed * 60.0f / kTwoPi;
        // 0 is fully extended and 1 fully compressed; a wheel without suspension travel reports 0
        // to avoid dividing by zero.
        w->state.compression = w->s.suspensionDistance > 0.0f ? 1.0f - w->extension / w->s.suspensionDistance : 0.0f;
    }
}

}  // namespace engine
