// PhysicsWorld: one step, and the contact reports gathered after it.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

/// Two surfaces this close count as touching (the engine's contact offset).
constexpr float kTouchDistance = 0.01f;

/// Clears `stepping` however the step ends.
struct SteppingGuard {
    bool& flag;
    explicit SteppingGuard(bool& f) : flag(f) { flag = true; }
    ~SteppingGuard() { flag = false; }
};

}  // namespace

// Prepares the live bodies for the coming step. Pose and velocity are saved first, because
// GatherContacts later needs the velocity from before the solver changed it. Kinematic bodies are
// then moved to their targets, while the others get their collected pushes, drag and spin cap.
void PhysicsWorld::Impl::ApplyPendingForces(float dt) {
    for (std::uint32_t i = 0; i < bodies.Capacity(); ++i) {
        BodyRec* b = bodies.AtIndex(i);
        if (!b) continue;
        btRigidBody& rb = *b->rb;
        b->prevPose = ObjectPose(*b);
        b->prevVelocity = ToGlm(rb.getLinearVelocity());
        if (b->s.isKinematic) {
            // Bullet derives a kinematic body's velocity from where it was to where it is.
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            if (b->targetPosition || b->targetRotation) {
                // Position and rotation targets are independent; whichever is not set keeps its
                // present value.
                PhysicsPose target = b->prevPose;
                if (b->targetPosition) target.position = *b->targetPosition;
                if (b->targetRotation) target.rotation = *b->targetRotation;
                b->targetPosition.reset();
                b->targetRotation.reset();
                // Bullet places a body by its centre of mass, while targets are object poses, so
                // the rotated offset is added. With com (0, -0.4, 0), an unrotated target at y 4
                // puts the Bullet body at y 3.6.
                rb.setWorldTransform(btTransform(ToBt(target.rotation),
                                                 ToBt(target.position + target.rotation * b->com)));
                world.updateSingleAabb(&rb);
            }
            continue;
        }
        const bool pushed = glm::dot(b->deltaV, b->deltaV) > 0.0f || glm::dot(b->deltaW, b->deltaW) > 0.0f ||
                            glm::dot(b->force, b->force) > 0.0f || glm::dot(b->torque, b->torque) > 0.0f;
        // Bullet does not integrate a sleeping body, so a push has to wake it. Bodies without a
        // push are left to sleep.
        if (pushed) rb.activate(true);
        const btVector3 lf = rb.getLinearFactor(), af = rb.getAngularFactor();
        // deltaV is already a change of velocity and is not scaled by dt. The linear and angular
        // factors cancel the part along locked axes.
        glm::vec3 v = ToGlm(rb.getLinearVelocity()) + b->deltaV * ToGlm(lf);
        glm::vec3 w = ToGlm(rb.getAngularVelocity()) + b->deltaW * ToGlm(af);
        // The step's torque becomes a spin change now, so that the angular speed cap holds during
        // the step too: a huge torque then spins a body at its cap instead of blowing up its joints.
        w += ToGlm(rb.getInvInertiaTensorWorld() * ToBt(b->torque)) * dt * ToGlm(af);
        // The clamp keeps strong drag from reversing the motion: at dt 1/30 a drag of 3 leaves 0.9
        // of the speed, while a drag of 60 would give -1 and leaves 0.
        v *= std::max(0.0f, 1.0f - b->s.drag * dt);
        w *= std::max(0.0f, 1.0f - b->s.angularDrag * dt);
        const float spin = glm::length(w);
        // Scaling the whole vector lowers the speed but keeps the spin axis.
        if (spin > b->s.maxAngularVelocity && spin > 0.0f) w *= b->s.maxAngularVelocity / spin;
        rb.setLinearVelocity(ToBt(v));
        rb.setAngularVelocity(ToBt(w));
        // Unlike the torque, the force is left for Bullet to integrate during the step.
        rb.applyCentralForce(ToBt(b->force));
        // Pushes act for one step only; whatever remained here would be applied again next time.
        b->force = b->torque = b->deltaV = b->deltaW = glm::vec3(0.0f);
    }
}

// Runs one step in a fixed order: pending forces, wheels, joint limits, simulation, velocity
// clean-up, then contacts. Events are collected while `stepping` is set and delivered after it is
// cleared.
void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    w.RequireNotStepping("Step");
    // Zero, negative and NaN steps change nothing and report no events.
    if (!(dt > 0.0f)) return;
    std::vector<ContactEvent> events;
    {
        SteppingGuard guard(w.stepping);
        w.lastDt = dt;
        w.ApplyPendingForces(dt);
        w.UpdateWheels(dt);
        for (std::uint32_t i = 0; i < w.joints.Capacity(); ++i) {
            JointRec* j = w.joints.AtIndex(i);
            // Bullet breaks joints by impulse, so the force limit is multiplied by the step: 300
            // over 1/30 s gives 10. It is set again each step because dt may differ.
            if (j && j->s.breakForce > 0.0f) j->constraint->setBreakingImpulseThreshold(j->s.breakForce * dt);
        }
        // Zero substeps makes Bullet take a single step of exactly dt, without splitting it or
        // carrying time over.
        w.world.stepSimulation(dt, 0, dt);
        for (std::uint32_t i = 0; i < w.bodies.Capacity(); ++i) {
            BodyRec* b = w.bodies.AtIndex(i);
            if (!b) continue;
            btRigidBody& rb = *b->rb;
            if (b->s.isKinematic) {
                // The velocity derived from a kinematic move is meant for this step alone, so it
                // is cleared once the solver has used it.
                rb.setLinearVelocity(btVector3(0, 0, 0));
                rb.setAngularVelocity(btVector3(0, 0, 0));
            } else {
                // Contacts and joints can add spin during the step, so the cap from
                // ApplyPendingForces is applied once more.
                const btVector3 av = rb.getAngularVelocity();
                const float speed = av.length();
                if (speed > b->s.maxAngularVelocity && speed > 0.0f)
                    rb.setAngularVelocity(av * (b->s.maxAngularVelocity / speed));
            }
            w.SyncAttachedObjects(*b);
        }
        w.GatherContacts(events);
    }
    // Contacts are gathered even without a listener, which keeps `touching` current for one that
    // is set later.
    if (!w.listener) return;
    // The point spans refer to `touching`, so they hold only until the next step replaces it; a
    // listener that needs them longer must copy them.
    for (const auto& e : events) w.listener->OnContact(e);
}

// Builds the set of pairs touching now, then compares it with the set from the last step: pairs in
// both give Stay, only in the new one Enter, only in the old one Exit.
void PhysicsWorld::Impl::GatherContacts(std::vector<ContactEvent>& events) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, PairState> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            if (pt.getDistance() > kTouchDistance) continue;
            std::uint32_t s0 = 0, s1 = 0;
            // Resolved per point, since one manifold can join objects that carry several
            // colliders.
            ColliderRec* c0 = ColliderOf(o0, pt.m_index0, &s0);
            ColliderRec* c1 = ColliderOf(o1, pt.m_index1, &s1);
            if (!c0 || !c1 || s0 == s1) continue;
            // The lower slot becomes `a`, whichever order Bullet used. Slots 7 and 3 give the key
            // {3, 7} and count as flipped.
            const bool flipped = s1 < s0;
            const auto key = flipped ? std::pair{s1, s0} : std::pair{s0, s1};
            auto [it, fresh] = now.try_emplace(key);
            PairState& pair = it->second;
            if (fresh) {
                pair.a = colliders.IdOf(key.first);
                pair.b = colliders.IdOf(key.second);
                pair.bodyA = (flipped ? c1 : c0)->s.body;
                pair.bodyB = (flipped ? c0 : c1)->s.body;
                pair.isTrigger = c0->s.isTrigger || c1->s.isTrigger;
            }
            // A trigger pair is recorded as present but carries no points.
            if (pair.isTrigger) continue;
            // Bullet's normal points from object 1 to object 0; ours from b to a.
            const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB) * (flipped ? -1.0f : 1.0f);
            pair.points.push_back({ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), normal,
                                   pt.getDistance()});
        }
    }
    // Uses the velocity saved before the step, as the solver has already taken away the impact
    // speed. A collider without a body counts as at rest.
    auto velocityOf = [this](BodyId id) {
        const BodyRec* b = bodies.Find(id);
        return b ? b->prevVelocity : glm::vec3(0.0f);
    };
    auto emit = [&](const PairState& pair, ContactEvent::Phase phase, bool withPoints) {
        ContactEvent e;
        e.phase = phase;
        e.isTrigger = pair.isTrigger;
        e.a = pair.a;
        e.b = pair.b;
        e.bodyA = pair.bodyA;
        e.bodyB = pair.bodyB;
        if (!pair.isTrigger) e.relativeVelocity = velocityOf(pair.bodyB) - velocityOf(pair.bodyA);
        if (withPoints) e.points = pair.points;
        events.push_back(e);
    };
    auto prev = touching.begin();
    auto cur = now.begin();
    // Walk both sorted maps together so events come in pair order.
    while (prev != touching.end() || cur != now.end()) {
        const bool takePrev = cur == now.end() || (prev != touching.end() && prev->first < cur->first);
        // The slots alone do not prove it is the same pair; the full ids must match too, because a
        // slot can be reused.
        const bool same = prev != touching.end() && cur != now.end() && prev->first == cur->first &&
                          prev->second.a == cur->second.a && prev->second.b == cur->second.b;
        if (same) {
            emit(cur->second, ContactEvent::Phase::Stay, true);
            ++prev;
            ++cur;
        } else if (takePrev) {
            emit(prev->second, ContactEvent::Phase::Exit, false);
            ++prev;
        } else {
            if (prev != touching.end() && prev->first == cur->first) {
                emit(prev->second, ContactEvent::Phase::Exit, false);  // slot reused by a new collider
                ++prev;
            }
            emit(cur->second, ContactEvent::Phase::Enter, true);
            ++cur;
        }
    }
    touching = std::move(now);
    // Points now live in `touching`; re-point the spans at their final home.
    for (auto& e : events) {
        // Exit events have no points, and their pair may be gone from the map, so they must not
        // reach the lookup.
        if (e.points.empty()) continue;
        const auto it = touching.find({e.a.index, e.b.index});
        e.points = it->second.points;
    }
}

}  // namespace engine
