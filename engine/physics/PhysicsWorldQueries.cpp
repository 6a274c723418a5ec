// PhysicsWorld: ray casts, shape casts and overlaps.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

/// Rays and casts reach at most this far: beyond it float fractions lose centimetres.
constexpr float kMaxQueryDistance = 1000.0f;

// Infinity and NaN become the full 1000. Finite input is clamped to 0..1000, so 5000 gives 1000
// and -3 gives 0.
float Reach(float maxDistance) {
    return std::isfinite(maxDistance) ? std::min(std::max(maxDistance, 0.0f), kMaxQueryDistance) : kMaxQueryDistance;
}

// Ties on distance fall back to the collider slot, so several overlaps at distance 0 come out in
// the same order however Bullet happened to find them.
bool NearerFirst(const PhysicsHit& a, const PhysicsHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider.index < b.collider.index;
}

// Sorts before cutting, so a buffer too small for the hits keeps the nearest ones. The return
// value is the number written, not the number found: three hits with room for two return 2.
int CopyOut(std::vector<PhysicsHit>& hits, std::span<PhysicsHit> out) {
    std::sort(hits.begin(), hits.end(), NearerFirst);
    const std::size_t n = std::min(hits.size(), out.size());
    std::copy_n(hits.begin(), n, out.begin());
    return static_cast<int>(n);
}

/// Collects the collider a query result names, once, with its nearest hit.
struct Collector {
    const PhysicsWorld::Impl* impl;
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
    // Holds one entry per collider in the order of discovery, so callers must sort or search it
    // before use.
    std::vector<PhysicsHit> hits;
    std::vector<std::uint32_t> skip;  ///< collider slots not to report

    // Maps a Bullet object and child index to a collider record and applies the filter. Null means
    // that nothing maps there or that the collider is not wanted; callers use `slot` only after a
    // non-null result.
    ColliderRec* Accept(const btCollisionObject* object, int child, std::uint32_t& slot) const {
        ColliderRec* c = impl->ColliderOf(object, child, &slot);
        return c && Wanted(slot, *c) ? c : nullptr;
    }

    bool Wanted(std::uint32_t slot, const ColliderRec& c) const {
        return impl->QueryAccepts(c, mask, triggers) && std::find(skip.begin(), skip.end(), slot) == skip.end();
    }

    /// The broadphase test of the query callbacks: objects none of whose colliders could be
    /// accepted never reach the narrow phase.
    bool MayAccept(const btBroadphaseProxy* proxy) const {
        // The proxy's client pointer holds the collision object. One object can carry several
        // colliders, so a single wanted one is enough to pass, and Accept has to filter again for
        // the child that was really hit.
        return impl->AnyColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                   [this](std::uint32_t slot, const ColliderRec& c) { return Wanted(slot, c); });
    }

    // A collider can be hit more than once in a query, so a repeat only replaces its entry when it
    // is strictly nearer. Hits at 4.2, 3.9 and 4.0 leave the 3.9 entry.
    void Record(std::uint32_t slot, const ColliderRec& c, glm::vec3 point, glm::vec3 normal, float distance) {
        const ColliderId id = impl->colliders.IdOf(slot);
        for (auto& h : hits) {
            if (h.collider == id) {
                if (distance < h.distance) h = {point, normal, distance, id, c.s.body};
                return;
            }
        }
        hits.push_back({point, normal, distance, id, c.s.body});
    }
};

// Bullet passes a compound's child index in m_triangleIndex. Without shape info there is no child
// to name, which is written as -1.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

struct RayCollector : btCollisionWorld::RayResultCallback {
    Collector& collector;
    btVector3 from, to;
    float reach;
    bool nearestOnly;
    RayCollector(Collector& c, btVector3 f, btVector3 t, float r, bool nearest)
        : collector(c), from(f), to(t), reach(r), nearestOnly(nearest) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return collector.MayAccept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        std::uint32_t slot = 0;
        const ColliderRec* c = collector.Accept(r.m_collisionObject, ChildIndex(r.m_localShapeInfo), slot);
        // Returning the fraction unchanged keeps a rejected collider from shortening the ray and
        // hiding what lies behind it.
        if (!c) return m_closestHitFraction;
        // The normal may arrive in object space. It is a direction, so only the object's rotation
        // is applied, not its position.
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btVector3 point = from.lerp(to, r.m_hitFraction);
        // The hit fraction runs from 0 to 1 along the ray: with a reach of 100, a fraction of
        // 0.049 becomes a distance of 4.9.
        collector.Record(slot, *c, ToGlm(point), glm::normalize(ToGlm(normal)), r.m_hitFraction * reach);
        m_collisionObject = r.m_collisionObject;
        // A lowered fraction lets Bullet drop anything farther away. RaycastAll must leave it at
        // its initial value, or colliders behind the first hit would be lost.
        if (nearestOnly) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    Collector& collector;
    float reach;
    SweepCollector(Collector& c, float r) : collector(c), reach(r) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return collector.MayAccept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        std::uint32_t slot = 0;
        const ColliderRec* c = collector.Accept(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo), slot);
        if (!c) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Despite its name, m_hitPointLocal is in world space, so unlike the normal it needs no
        // transform.
        collector.Record(slot, *c, ToGlm(r.m_hitPointLocal), glm::normalize(ToGlm(normal)), r.m_hitFraction * reach);
        // The fraction is not lowered here, so the sweep goes on to report colliders behind the
        // nearest one.
        return m_closestHitFraction;
    }
};

/// Every collider touching `object`, by slot.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    Collector& collector;
    const btCollisionObject* self;
    std::vector<std::uint32_t> slots;
    OverlapCollector(Collector& c, const btCollisionObject* s) : collector(c), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return collector.MayAccept(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between the surfaces; only touching or penetrating points
        // count as overlap.
        if (cp.getDistance() > 0.0f) return 0;
        // The probe can be on either side of the pair, and the child index must be taken from the
        // same side as the other object.
        const bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        std::uint32_t slot = 0;
        if (!collector.Accept(other, selfFirst ? index1 : index0, slot)) return 0;
        if (std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
        return 0;
    }
};

// Builds the transform that turns Bullet's capsule, which lies along Y, onto `axis`. The
// quaternion (y cross a, 1 + y dot a), once normalized, is the shortest rotation from Y to a. For
// a = +X it is (0, 0, -1, 1) before normalizing, a turn of -90 degrees about Z. A near-zero axis
// keeps the identity, which suits a sphere.
btTransform CapsuleFrame(glm::vec3 centre, glm::vec3 axis) {
    btQuaternion q(0, 0, 0, 1);
    const float len = glm::length(axis);
    if (len > 1e-6f) {
        const btVector3 y(0, 1, 0);
        const btVector3 a = ToBt(axis / len);
        const btVector3 c = y.cross(a);
        const float d = y.dot(a);
        // Near -Y both the cross product and 1 + d approach zero and leave nothing to normalize,
        // so a half turn about X is used instead.
        if (d < -0.9999f) q = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
        else q = btQuaternion(c.x(), c.y(), c.z(), 1.0f + d).normalized();
    }
    return btTransform(q, ToBt(centre));
}

}  // namespace

std::optional<PhysicsHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                std::uint32_t mask, QueryTriggerInteraction triggers) const {
    const float len = glm::length(direction);
    if (len < 1e-9f) return std::nullopt;
    const float reach = Reach(maxDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * reach);
    Collector collector{impl_.get(), mask, triggers, {}, {}};
    RayCollector cb(collector, from, to, reach, true);
    impl_->world.rayTest(from, to, cb);
    if (collector.hits.empty()) return std::nullopt;
    // Several hits can remain even in nearest-only mode: if Bullet visits a box at 8 before one at
    // 5, both are recorded.
    return *std::min_element(collector.hits.begin(), collector.hits.end(), NearerFirst);
}

int PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                             QueryTriggerInteraction triggers, std::span<PhysicsHit> out) const {
    const float len = glm::length(direction);
    if (len < 1e-9f) return 0;
    const float reach = Reach(maxDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * reach);
    Collector collector{impl_.get(), mask, triggers, {}, {}};
    RayCollector cb(collector, from, to, reach, false);
    impl_->world.rayTest(from, to, cb);
    return CopyOut(collector.hits, out);
}

int PhysicsWorld::CapsuleCastAll(glm::vec3 p1, glm::vec3 p2, float radius, glm::vec3 direction, float maxDistance,
                                 std::uint32_t mask, QueryTriggerInteraction triggers,
                                 std::span<PhysicsHit> out) const {
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN radius is rejected along with zero and
    // negative ones.
    if (len < 1e-9f || !(radius > 0.0f)) return 0;
    const glm::vec3 dir = direction / len;
    const float reach = Reach(maxDistance);
    const glm::vec3 axis = p2 - p1;
    // p1 and p2 are the centres of the end caps, and Bullet's capsule height is also measured
    // between those centres, so the radius is not added.
    btCapsuleShape shape(radius, glm::length(axis));
    const btTransform start = CapsuleFrame((p1 + p2) * 0.5f, axis);
    Collector collector{impl_.get(), mask, triggers, {}, {}};
    // What already overlaps the capsule where it starts: distance 0, point zero.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(start);
    OverlapCollector overlaps(collector, &probe);
    impl_->world.contactTest(&probe, overlaps);
    for (auto slot : overlaps.slots) {
        collector.Record(slot, *impl_->colliders.AtIndex(slot), glm::vec3(0.0f), -dir, 0.0f);
        // Must happen before the sweep: a skipped slot is refused by Wanted, so the sweep cannot
        // report the same collider a second time.
        collector.skip.push_back(slot);
    }
    // With no distance to travel, the initial overlaps are the whole answer.
    if (reach > 0.0f) {
        btTransform end = start;
        end.setOrigin(start.getOrigin() + ToBt(dir * reach));
        SweepCollector sweep(collector, reach);
        impl_->world.convexSweepTest(&shape, start, end, sweep);
    }
    return CopyOut(collector.hits, out);
}

int PhysicsWorld::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                std::uint32_t mask, QueryTriggerInteraction triggers,
                                std::span<PhysicsHit> out) const {
    return CapsuleCastAll(origin, origin, radius, direction, maxDistance, mask, triggers, out);
}

int PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::uint32_t mask,
                                QueryTriggerInteraction triggers, std::span<ColliderId> out) const {
    if (!(radius > 0.0f)) return 0;
    btSphereShape shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), ToBt(center)));
    Collector collector{impl_.get(), mask, triggers, {}, {}};
    OverlapCollector overlaps(collector, &probe);
    impl_->world.contactTest(&probe, overlaps);
    // Slot order makes the result repeatable. A short buffer therefore keeps the lowest slots, not
    // the closest colliders.
    std::sort(overlaps.slots.begin(), overlaps.slots.end());
    const std::size_t n = std::min(overlaps.slots.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) out[i] = impl_->colliders.IdOf(overlaps.slots[i]);
    return static_cast<int>(n);
}

}  // namespace engine
