// PhysicsWorld: the character capsule and its collide-and-slide move.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// Gives the world an upright capsule character that is moved by shape sweeps. Creating one makes
// an ordinary collider, turns its Bullet object kinematic and keeps a CharacterRec that refers to
// the collider by slot. MoveCharacter first pushes the capsule out of overlaps found by
// Penetrations, then uses MoveSweep to travel up, across and down. Whether it touched something
// below is stored in the record, and the next move may climb a step only if that was so. The
// collider sits at the character's position plus the rotated centre offset, so the methods convert
// between the two.
constexpr float kDegToRad = 0.017453292f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr std::size_t kMaxHitsPerMove = 32;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

// Raises the height to at least the two end caps: height 1 with radius 0.6 becomes 1.2, which is a
// sphere. MoveCharacter applies the same minimum to its sweep shape, so the two must change
// together.
ShapeDesc CapsuleOf(const CharacterSettings& s) {
    return ShapeDesc::Capsule(s.radius, std::max(s.height, 2.0f * s.radius), 1);
}

/// The nearest solid the capsule may not pass through on one sweep.
struct MoveSweep : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl* impl;
    const ColliderRec* self;
    glm::vec3 normal{0.0f}, point{0.0f};
    std::uint32_t slot = 0;
    bool hit = false;
    MoveSweep(const PhysicsWorld::Impl* i, const ColliderRec* s) : impl(i), self(s) {}
    // Keeps an object if at least one of its colliders could block. addSingleResult has to test
    // again, because one body can mix blocking and ignored colliders.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != self->object.get() && impl->AnyColliderOf(object, [this](std::uint32_t s, const ColliderRec& c) {
                   return Blocks(s, c);
               });
    }
    bool Blocks(std::uint32_t slot, const ColliderRec& c) const {
        return c.s.enabled && !c.s.isTrigger && impl->layers.Collides(self->s.layer, c.s.layer) &&
               !impl->PairIgnored(static_cast<std::uint32_t>(self->object->getUserIndex2()), slot);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitCollisionObject == self->object.get()) return m_closestHitFraction;
        std::uint32_t s = 0;
        // For a compound, the index of the child that was hit arrives in m_triangleIndex; -1 means
        // there is no child to pick.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderRec* c = impl->ColliderOf(r.m_hitCollisionObject, child, &s);
        // Returning the fraction unchanged drops this hit without shortening the sweep, so an
        // ignored collider does not hide a solid one behind it.
        if (!c || !Blocks(s, *c)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // Bullet may report the normal in the hit object's frame; only its rotation is applied,
        // since a direction has no position.
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        normal = glm::normalize(ToGlm(n));
        point = ToGlm(r.m_hitPointLocal);
        slot = s;
        hit = true;
        return m_closestHitFraction;
    }
};

/// Overlaps of the capsule, for pushing it back out of what it sank into.
struct Penetrations : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const ColliderRec* self;
    glm::vec3 push{0.0f};
    // Kept apart from `push` because opposite pushes can cancel: walls 0.1 deep on both sides sum
    // to zero while `deepest` stays 0.1.
    float deepest = 0.0f;
    Penetrations(const PhysicsWorld::Impl* i, const ColliderRec* s) : impl(i), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl->AnyColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                   [this](std::uint32_t s, const ColliderRec& c) { return PushesOut(s, c); });
    }
    bool PushesOut(std::uint32_t slot, const ColliderRec& c) const {
        return c.s.enabled && !c.s.isTrigger && &c != self && impl->layers.Collides(self->s.layer, c.s.layer) &&
               !impl->PairIgnored(static_cast<std::uint32_t>(self->object->getUserIndex2()), slot);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports near contacts that do not overlap yet; a negative distance is real
        // penetration.
        if (cp.getDistance() >= 0.0f) return 0;
        // The capsule can arrive as either object, and both the child index of the other collider
        // and the sign of the normal depend on which.
        const bool selfFirst = w0->getCollisionObject() == self->object.get();
        const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        std::uint32_t s = 0;
        const ColliderRec* c = impl->ColliderOf(other, selfFirst ? index1 : index0, &s);
        if (!c || !PushesOut(s, *c)) return 0;
        // Bullet's normal points from object 1 to object 0.
        const glm::vec3 n = ToGlm(cp.m_normalWorldOnB) * (selfFirst ? 1.0f : -1.0f);
        const float depth = -cp.getDistance();
        push += n * depth;
        deepest = std::max(deepest, depth);
        return 0;
    }
};

}  // namespace

CharacterId PhysicsWorld::CreateCharacter(const CharacterSettings& settings, glm::vec3 position, glm::quat rotation) {
    Impl& w = *impl_;
    w.RequireNotStepping("CreateCharacter");
    ColliderSettings cs;
    cs.shape = CapsuleOf(settings);
    cs.layer = settings.layer;
    cs.enabled = settings.enabled;
    cs.user = settings.user;
    // The rotation swings the offset but does not tilt the capsule. A centre of (1, 0, 0) turned
    // 90 degrees about y lands at (0, 0, -1), still upright.
    cs.pose = {position + rotation * settings.center, glm::quat(1, 0, 0, 0)};
    const ColliderId collider = CreateCollider(cs);
    ColliderRec& c = w.colliders.At(collider);
    c.isCharacter = true;
    // Kinematic objects are placed by code and not by the solver. The object is already in the
    // world at this point, so Refresh must follow the flag change.
    c.object->setCollisionFlags((c.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    c.object->setActivationState(DISABLE_DEACTIVATION);
    w.Refresh(c.object.get());
    auto rec = std::make_unique<CharacterRec>();
    rec->s = settings;
    rec->collider = collider.index;
    return w.characters.Add(std::move(rec));
}

void PhysicsWorld::RemoveCharacter(CharacterId id) {
    impl_->RequireNotStepping("RemoveCharacter");
    CharacterRec* ch = impl_->characters.Find(id);
    if (!ch) return;
    RemoveCollider(impl_->colliders.IdOf(ch->collider));  // removes the character too
}

ColliderId PhysicsWorld::CharacterCollider(CharacterId id) const {
    return impl_->colliders.IdOf(impl_->characters.At(id).collider);
}

const CharacterSettings& PhysicsWorld::Character(CharacterId id) const { return impl_->characters.At(id).s; }

void PhysicsWorld::SetCharacterShape(CharacterId id, glm::vec3 center, float height, float radius) {
    CharacterRec& ch = impl_->characters.At(id);
    // The centre is only recorded here; SetCharacterPose and MoveCharacter read it later. The
    // collider's shape is rebuilt only when height or radius differ.
    const bool same = ch.s.height == height && ch.s.radius == radius;
    ch.s.center = center;
    ch.s.height = height;
    ch.s.radius = radius;
    if (!same) SetColliderShape(impl_->colliders.IdOf(ch.collider), CapsuleOf(ch.s));
}

void PhysicsWorld::SetCharacterPose(CharacterId id, glm::vec3 position, glm::quat rotation) {
    impl_->RequireNotStepping("SetCharacterPose");
    const CharacterRec& ch = impl_->characters.At(id);
    SetColliderPose(impl_->colliders.IdOf(ch.collider), {position + rotation * ch.s.center, glm::quat(1, 0, 0, 0)});
}

// `position` is where the move starts, and the collider's own pose is not consulted. The capsule
// is pushed free, swept, and finally written back to both the Bullet object and the collider
// record.
CharacterMoveResult PhysicsWorld::MoveCharacter(CharacterId id, glm::vec3 position, glm::quat rotation,
                                                glm::vec3 displacement) {
    Impl& w = *impl_;
    w.RequireNotStepping("MoveCharacter");
    CharacterRec& ch = w.characters.At(id);
    ColliderRec& self = *w.colliders.AtIndex(ch.collider);
    ch.hits.clear();
    CharacterMoveResult result;
    const glm::vec3 offset = rotation * ch.s.center;
    // A disabled character takes the whole displacement with no sweep, reports no hits, and keeps
    // its grounded state.
    if (!self.s.enabled) {
        result.position = position + displacement;
        self.s.pose.position = result.position + offset;
        self.object->setWorldTransform(ToBt(self.s.pose));
        return result;
    }
    // A move that is too short returns before anything is placed, so the collider's pose and the
    // grounded state stay as they were. The hits of the previous move are already cleared.
    if (glm::length(displacement) < ch.s.minMoveDistance) {
        result.position = position;
        return result;
    }
    const CharacterSettings& s = ch.s;
    const float skin = std::max(s.skinWidth, 0.0f);
    const float halfHeight = std::max(s.height, 2.0f * s.radius) * 0.5f;
    // A surface counts as walkable when its normal's y is at least this. With a limit of 45
    // degrees that is 0.707, so a normal with y 0.8 passes. Clamping to 90 keeps the cosine from
    // going negative, which would let overhangs pass as ground.
    const float cosSlope = std::cos(std::clamp(s.slopeLimit, 0.0f, 90.0f) * kDegToRad);
    // Sweep with a capsule grown by the skin, so the true capsule stops a skin away.
    btCapsuleShape shape(s.radius, std::max(s.height, 2.0f * s.radius) - 2.0f * s.radius);
    glm::vec3 centre = position + offset;
    std::uint32_t flags = CollisionNone;

    // The box must be updated with the transform, or the broadphase would look for overlaps at the
    // old place.
    auto place = [&](glm::vec3 c) {
        self.object->setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), ToBt(c)));
        w.world.updateSingleAabb(self.object.get());
    };
    // Contacts on the lower cap are below, on the upper cap above, and on the cylinder sides. With
    // height 2, radius 0.5 and centre y 1, that is y up to 0.5, from 1.5, and in between.
    auto classify = [&](glm::vec3 point, glm::vec3 at) {
        if (point.y <= at.y - halfHeight + s.radius) return CollisionBelow;
        if (point.y >= at.y + halfHeight - s.radius) return CollisionAbove;
        return CollisionSides;
    };
    // One sweep; moves `centre` as far as allowed and returns the hit, if any.
    auto sweep = [&](glm::vec3 motion, glm::vec3& hitNormal) -> bool {
        const float len = glm::length(motion);
        if (len < 1e-6f) return false;
        const glm::vec3 dir = motion / len;
        const btTransform from(btQuaternion(0, 0, 0, 1), ToBt(centre));
        // The sweep looks one skin beyond the motion, so a surface just past the end still counts
        // as a hit.
        const btTransform to(btQuaternion(0, 0, 0, 1), ToBt(centre + dir * (len + skin)));
        MoveSweep cb(&w, &self);
        w.world.convexSweepTest(&shape, from, to, cb);
        if (!cb.hit) {
            centre += motion;
            return false;
        }
        // Takes the skin back off the distance found. With length 1, skin 0.1 and fraction 0.5,
        // the hit lies at 0.55 and the capsule travels 0.45. A surface already within the skin
        // gives a negative value, raised to 0 so that the capsule does not back away.
        const float travel = std::max(0.0f, cb.m_closestHitFraction * (len + skin) - skin);
        centre += dir * std::min(travel, len);
        hitNormal = cb.normal;
        // The normal must oppose the motion, because the slope test and the projection in `slide`
        // depend on its sign.
        if (glm::dot(hitNormal, dir) > 0.0f) hitNormal = -hitNormal;
        const std::uint32_t f = classify(cb.point, centre);
        flags |= f;
        // Contacts past the cap are dropped from the list, but their flags have already been
        // recorded. The last field is the distance left untravelled.
        if (ch.hits.size() < kMaxHitsPerMove) {
            const ColliderRec& c = *w.colliders.AtIndex(cb.slot);
            ch.hits.push_back({cb.point, hitNormal, w.colliders.IdOf(cb.slot), c.s.body, dir, len - std::min(travel, len)});
        }
        return true;
    };
    // Push out of anything the capsule sank into since the last move.
    place(centre);
    // Each round measures the overlap again at the new place, since leaving one collider can push
    // the capsule into another. It stops early once the deepest overlap is negligible.
    for (int i = 0; i < kRecoverIterations; ++i) {
        Penetrations pen(&w, &self);
        w.world.contactTest(self.object.get(), pen);
        if (pen.deepest <= 1e-4f) break;
        centre += pen.push * 0.8f;
        place(centre);
    }

    const float vertical = glm::dot(displacement, kUp);
    const glm::vec3 horizontal = displacement - kUp * vertical;
    auto slide = [&](glm::vec3 motion) {
        for (int i = 0; i < kSlideIterations && glm::length(motion) > 1e-6f; ++i) {
            const glm::vec3 before = centre;
            glm::vec3 n;
            if (!sweep(motion, n)) return;
            // Only the part not yet travelled is redirected, so sliding does not add distance.
            motion -= centre - before;
            // Ground under the slope limit is walked along; steeper faces are walls.
            if (n.y < cosSlope) {
                // Removing the upward part turns a steep face into a vertical wall, so the slide
                // cannot climb it. Normal (0.8, 0.6, 0) becomes (1, 0, 0). Normals that point down
                // keep their slope.
                n.y = std::min(n.y, 0.0f);
                if (glm::dot(n, n) < 1e-8f) return;
                n = glm::normalize(n);
            }
            // Removes the part of the motion going into the surface. On a walkable ramp with
            // normal (-0.6, 0.8, 0), motion (1, 0, 0) becomes (0.64, 0.48, 0), which follows the
            // ramp upwards.
            motion -= n * glm::dot(motion, n);
        }
    };
    // Up by the step offset (and any upward part), across with sliding, then down
    // again by what was climbed plus any downward part. Returns the normal of the
    // ground landed on, or zero.
    auto attempt = [&](float stepUp) -> glm::vec3 {
        glm::vec3 n(0.0f);
        // Flags and hits start afresh, so a second attempt replaces what the first one reported.
        flags = CollisionNone;
        ch.hits.clear();
        const glm::vec3 beforeUp = centre;
        const float up = stepUp + std::max(vertical, 0.0f);
        if (up > 0.0f) sweep(kUp * up, n);
        const float climbed = glm::dot(centre - beforeUp, kUp);
        slide(horizontal);
        // Uses the height really climbed, which a ceiling may have cut short. A step of 0.3 with
        // vertical -0.1 climbs 0.3 and goes down 0.4, a net drop of 0.1.
        const float down = std::max(0.0f, climbed - vertical);
        glm::vec3 ground(0.0f);
        if (down > 0.0f && sweep(-kUp * down, n)) ground = n;
        return ground;
    };
    const glm::vec3 start = centre;
    // Without the grounded test a character in mid-air could hop onto ledges; without horizontal
    // motion there is nothing to step onto.
    const bool canStep = ch.grounded && s.stepOffset > 0.0f && glm::length(horizontal) > 1e-6f;
    const glm::vec3 ground = attempt(canStep ? s.stepOffset : 0.0f);
    if (canStep && glm::dot(ground, ground) > 0.0f && ground.y < cosSlope) {
        // The step landed on ground too steep to stand on: move again without stepping.
        centre = start;
        place(centre);
        attempt(0.0f);
    }
    place(centre);
    self.s.pose.position = centre;
    // Any sweep of the kept attempt may set this, and the next move reads it to decide whether
    // stepping is allowed.
    ch.grounded = (flags & CollisionBelow) != 0;
    result.position = centre - offset;
    result.flags = flags;
    result.hits = ch.hits;
    return result;
}

}  // namespace engine
