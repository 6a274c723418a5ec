/*
 * Keeps the engine's tables of colliders and bodies in line with a Bullet world. A static collider
 * or a trigger has a collision object of its own, while a solid collider on a body has none and
 * becomes part of that body's compound shape, so most setters branch on whether the object exists.
 * Bullet objects carry their kind and table slot in their user indices, which lead callbacks back
 * to the records. Whatever changes the answer of the pair filter must be followed by a refresh,
 * because Bullet keeps the pairs it has already accepted. The setters that alter the simulation
 * refuse to run during a step.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <stdexcept>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {


// Puts the smaller slot first, so a pair has one key whichever way round it is named: (7, 3) and
// (3, 7) both give (3, 7).
std::pair<std::uint32_t, std::uint32_t> Key(std::uint32_t a, std::uint32_t b) {
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsLayers l) : layers(std::move(l)) {
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Sorted pairs, and below a solver that does not shuffle its constraints, keep the processing
    // order repeatable from run to run.
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    world.setGravity(ToBt(layers.gravity));
}

// Bullet holds raw pointers to these objects, so each must leave the world before its record is
// freed. Joints go first because a constraint refers to the bodies it joins.
PhysicsWorld::Impl::~Impl() {
    for (std::uint32_t i = 0; i < joints.Capacity(); ++i)
        if (auto* j = joints.AtIndex(i)) world.removeConstraint(j->constraint.get());
    for (std::uint32_t i = 0; i < colliders.Capacity(); ++i)
        if (auto* c = colliders.AtIndex(i)) RemoveObject(*c);
    for (std::uint32_t i = 0; i < bodies.Capacity(); ++i)
        if (auto* b = bodies.AtIndex(i)) RemoveBodyObject(*b);
}

// Guards the calls that add, remove or alter objects, since Bullet walks its own lists during a
// step and a change from inside a callback would pull them apart. The name passed in goes into the
// exception text.
void PhysicsWorld::Impl::RequireNotStepping(const char* what) const {
    if (stepping)
        throw std::logic_error(std::string("PhysicsWorld: ") + what +
                               " while the world steps; make the change after Step returns");
}

// --- Bullet objects in and out of the world ------------------------------------

void PhysicsWorld::Impl::AddObject(ColliderRec& c) {
    // Adding twice, adding a solid collider of a body (no object) and adding a disabled collider
    // all do nothing, so callers need not test first.
    if (c.inWorld || !c.object || !c.s.enabled) return;
    world.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    c.inWorld = true;
}

void PhysicsWorld::Impl::RemoveObject(ColliderRec& c) {
    if (!c.inWorld) return;
    world.removeCollisionObject(c.object.get());
    c.inWorld = false;
}

void PhysicsWorld::Impl::AddBodyObject(BodyRec& b) {
    if (b.inWorld) return;
    world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    UpdateBodyMass(b);  // addRigidBody resets gravity
}

void PhysicsWorld::Impl::RemoveBodyObject(BodyRec& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
}

// Takes the object out and puts it back, which drops its cached pairs and makes Bullet ask the
// filter again. An object with no broadphase handle is not in the world and has no pairs to drop;
// it is filtered when it is added.
void PhysicsWorld::Impl::Refresh(btCollisionObject* object) {
    if (!object || !object->getBroadphaseHandle()) return;
    if (object->getUserIndex() == kKindBody) {
        auto& b = *bodies.AtIndex(static_cast<std::uint32_t>(object->getUserIndex2()));
        RemoveBodyObject(b);
        AddBodyObject(b);
    } else {
        auto& c = *colliders.AtIndex(static_cast<std::uint32_t>(object->getUserIndex2()));
        RemoveObject(c);
        AddObject(c);
    }
}

void PhysicsWorld::Impl::RefreshAll() {
    for (std::uint32_t i = 0; i < bodies.Capacity(); ++i)
        if (auto* b = bodies.AtIndex(i)) Refresh(b->rb.get());
    // Solid colliders on bodies have a null object here and are skipped; the loop over the bodies
    // has covered them.
    for (std::uint32_t i = 0; i < colliders.Capacity(); ++i)
        if (auto* c = colliders.AtIndex(i)) Refresh(c->object.get());
}

// --- Poses ---------------------------------------------------------------------

PhysicsPose PhysicsWorld::Impl::ObjectPose(const BodyRec& b) const {
    const btTransform& t = b.rb->getWorldTransform();
    PhysicsPose p = ToPose(t);
    // Bullet places a body by its centre of mass, the engine by its object's origin. With com (0,
    // 1, 0), no rotation and Bullet at (0, 5, 0), the object is at (0, 4, 0).
    p.position -= p.rotation * b.com;
    return p;
}

// The inverse of ObjectPose: adds the rotated centre of mass back on. Triggers riding on the body
// are moved along with it, since Bullet knows of no link between them.
void PhysicsWorld::Impl::PlaceBody(BodyRec& b, const PhysicsPose& objectPose) {
    btTransform t(ToBt(objectPose.rotation), ToBt(objectPose.position + objectPose.rotation * b.com));
    b.rb->setWorldTransform(t);
    // Bullet keeps a second transform for interpolation; left alone, it would still hold the pose
    // from before the jump.
    b.rb->setInterpolationWorldTransform(t);
    if (b.inWorld) world.updateSingleAabb(b.rb.get());
    SyncAttachedObjects(b);
}

PhysicsPose PhysicsWorld::Impl::ColliderWorldPose(const ColliderRec& c) const {
    if (c.s.body.IsNull()) return c.s.pose;
    const PhysicsPose body = ObjectPose(bodies.At(c.s.body));
    // The offset is turned by the body before it is added: with the body at (0, 4, 0) turned 90°
    // about y, a local (1, 0, 0) ends at (0, 4, -1).
    return {body.position + body.rotation * c.s.pose.position, body.rotation * c.s.pose.rotation};
}

void PhysicsWorld::Impl::SyncAttachedObjects(BodyRec& b) {
    for (auto slot : b.colliders) {
        auto& c = *colliders.AtIndex(slot);
        // A solid collider moves with the compound shape, so only those with their own object need
        // placing.
        if (!c.object) continue;
        c.object->setWorldTransform(ToBt(ColliderWorldPose(c)));
        if (c.inWorld) world.updateSingleAabb(c.object.get());
    }
}

// --- Lookups -------------------------------------------------------------------

ColliderRec* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object, int child, std::uint32_t* slot) const {
    std::uint32_t index;
    if (object->getUserIndex() == kKindBody) {
        const auto* b = bodies.AtIndex(static_cast<std::uint32_t>(object->getUserIndex2()));
        if (!b || b->childColliders.empty()) return nullptr;
        const auto n = static_cast<int>(b->childColliders.size());
        index = b->childColliders[static_cast<std::size_t>(child >= 0 && child < n ? child : 0)];
    } else {
        index = static_cast<std::uint32_t>(object->getUserIndex2());
    }
    if (slot) *slot = index;
    return colliders.AtIndex(index);
}

// A body answers with its own layer, not with those of its colliders, so one layer decides the
// contacts of the whole compound.
int PhysicsWorld::Impl::LayerOf(const btCollisionObject* object) const {
    if (object->getUserIndex() == kKindBody)
        return bodies.AtIndex(static_cast<std::uint32_t>(object->getUserIndex2()))->s.layer;
    return colliders.AtIndex(static_cast<std::uint32_t>(object->getUserIndex2()))->s.layer;
}

// Ignore pairs are stored by slot without a generation, so they must go with the collider or they
// would apply to the next one in that slot.
void PhysicsWorld::Impl::ForgetIgnores(std::uint32_t slot) {
    for (auto it = ignored.begin(); it != ignored.end();)
        it = (it->first == slot || it->second == slot) ? ignored.erase(it) : std::next(it);
}

bool PhysicsWorld::Impl::PairIgnored(std::uint32_t a, std::uint32_t b) const {
    return !ignored.empty() && ignored.count(Key(a, b)) != 0;
}

bool PhysicsWorld::Impl::QueryAccepts(const ColliderRec& c, std::uint32_t mask,
                                      QueryTriggerInteraction triggers) const {
    if (!c.s.enabled) return false;
    // The shift binds tighter than the &, so this tests the layer's bit: mask 0b100 accepts layer
    // 2 and refuses layer 1.
    if ((mask >> c.s.layer & 1u) == 0) return false;
    if (c.s.isTrigger) {
        if (triggers == QueryTriggerInteraction::Ignore) return false;
        if (triggers == QueryTriggerInteraction::UseGlobal && !*queriesHitTriggersRef) return false;
    }
    return true;
}

// The pair filter: the layer matrix, ignore pairs, and which kinds of object
// meet at all (two static or kinematic solids never do).
bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    struct Side {
        const BodyRec* body = nullptr;       // the body the object belongs to, if any
        const ColliderRec* collider = nullptr;  // the collider of an own object
        bool moving = false;                 // a dynamic body
        bool anchored = false;               // attached to a body or a character
        bool trigger = false;
    };
    auto describe = [this](const btCollisionObject* o) {
        Side s;
        if (o->getUserIndex() == kKindBody) {
            s.body = impl->bodies.AtIndex(static_cast<std::uint32_t>(o->getUserIndex2()));
        } else {
            // An object of its own is either a static collider, a character's capsule or a
            // trigger, possibly one riding on a body.
            s.collider = impl->colliders.AtIndex(static_cast<std::uint32_t>(o->getUserIndex2()));
            s.trigger = s.collider->s.isTrigger;
            if (!s.collider->s.body.IsNull()) s.body = impl->bodies.Find(s.collider->s.body);
            s.anchored = s.body != nullptr || s.collider->isCharacter;
        }
        if (s.body) {
            s.anchored = true;
            // Only the body's own object counts as moving. A trigger on a dynamic body is anchored
            // but not moving, so it can report overlaps without passing for a solid.
            s.moving = !s.body->s.isKinematic && s.collider == nullptr;
        }
        return s;
    };
    const Side a = describe(o0), b = describe(o1);
    // Keeps a body from meeting the triggers attached to it.
    if (a.body && a.body == b.body) return false;
    if ((a.body && !a.body->s.detectCollisions) || (b.body && !b.body->s.detectCollisions)) return false;
    if (!impl->layers.Collides(impl->LayerOf(o0), impl->LayerOf(o1))) return false;
    if (a.trigger || b.trigger) {
        // A trigger needs a body or a character on at least one side, so a static trigger never
        // pairs with a static wall, but does pair with a kinematic body.
        if (!a.anchored && !b.anchored) return false;
    } else if (!a.moving && !b.moving) {
        return false;
    }
    if (impl->ignored.empty()) return true;
    auto collidersOf = [](const Side& s, const btCollisionObject* o) {
        std::vector<std::uint32_t> out;
        if (s.collider) out.push_back(static_cast<std::uint32_t>(o->getUserIndex2()));
        else out = s.body->childColliders;
        return out;
    };
    // Bullet pairs whole objects while ignores name single colliders, so the pair is dropped only
    // if every combination is ignored. A body with two children, one of them ignoring a wall,
    // still pairs with that wall.
    for (auto ca : collidersOf(a, o0))
        for (auto cb : collidersOf(b, o1))
            if (!impl->PairIgnored(ca, cb)) return true;
    return false;
}

// --- World ---------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(PhysicsLayers layers) : impl_(std::make_unique<Impl>(std::move(layers))) {
    queriesHitTriggers = impl_->layers.queriesHitTriggers;
    // The queries read the switch through this pointer, so a later change to the public member
    // takes effect at once. It points into this object, which must therefore stay at its address.
    impl_->queriesHitTriggersRef = &queriesHitTriggers;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetContactListener(ContactListener* listener) { impl_->listener = listener; }
const PhysicsLayers& PhysicsWorld::Layers() const { return impl_->layers; }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collides) {
    impl_->RequireNotStepping("SetLayerCollision");
    // An unchanged entry returns early, as RefreshAll takes every object out of the world and puts
    // it back.
    if (impl_->layers.Collides(a, b) == collides) return;
    impl_->layers.SetCollides(a, b, collides);
    impl_->RefreshAll();
}

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    impl_->RequireNotStepping("SetGravity");
    impl_->world.setGravity(ToBt(gravity));
    // Bullet stores gravity in each body, and setting it on the world overwrites the value in
    // active ones, so the setup is repeated for each body, sleeping ones included.
    for (std::uint32_t i = 0; i < impl_->bodies.Capacity(); ++i)
        if (auto* b = impl_->bodies.AtIndex(i)) impl_->UpdateBodyMass(*b);
}

// --- Colliders -----------------------------------------------------------------

ColliderId PhysicsWorld::CreateCollider(const ColliderSettings& settings) {
    Impl& w = *impl_;
    w.RequireNotStepping("CreateCollider");
    if (settings.layer < 0 || settings.layer >= PhysicsLayers::kLayerCount)
        throw std::invalid_argument("collider layer must be 0..31");
    BodyRec* body = settings.body.IsNull() ? nullptr : &w.bodies.At(settings.body);
    auto rec = std::make_unique<ColliderRec>();
    rec->s = settings;
    // A bad mesh or hull throws here, before the record enters the table, so a failed call leaves
    // no half-made collider.
    rec->shape = std::make_unique<PhysicsShape>(settings.shape);
    // Caps the collision margin at 0.04 m; a shape with a smaller one keeps it.
    rec->shape->Get()->setMargin(std::min(rec->shape->Get()->getMargin(), 0.04f));
    ColliderRec& c = *rec;
    const ColliderId id = w.colliders.Add(std::move(rec));
    // A solid collider on a body skips this block and is taken up by RebuildBody below; AddObject
    // then finds no object and does nothing.
    if (!body || settings.isTrigger) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape->Get());
        c.object->setUserIndex(kKindCollider);
        c.object->setUserIndex2(static_cast<int>(id.index));
        c.object->setFriction(settings.friction);
        c.object->setRestitution(settings.bounciness);
        int flags = c.object->getCollisionFlags();
        if (settings.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (body) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        else flags |= btCollisionObject::CF_STATIC_OBJECT;
        c.object->setCollisionFlags(flags);
        // A trigger riding on a body moves every step; Bullet must never count it asleep.
        if (body) c.object->forceActivationState(DISABLE_DEACTIVATION);
    }
    if (body) {
        body->colliders.push_back(id.index);
        // For a trigger the pose comes from the body; it is set before AddObject, so the object
        // enters the broadphase in the right place.
        if (!settings.isTrigger) w.RebuildBody(*body);
        else c.object->setWorldTransform(ToBt(w.ColliderWorldPose(c)));
    } else {
        c.object->setWorldTransform(ToBt(settings.pose));
    }
    w.AddObject(c);
    return id;
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
    Impl& w = *impl_;
    w.RequireNotStepping("RemoveCollider");
    ColliderRec* c = w.colliders.Find(id);
    if (!c) return;
    if (c->isCharacter) {
        // The capsule of a character: the character goes with it.
        for (std::uint32_t i = 0; i < w.characters.Capacity(); ++i) {
            if (const CharacterRec* ch = w.characters.AtIndex(i); ch && ch->collider == id.index) {
                w.characters.Remove(w.characters.IdOf(i));
                break;
            }
        }
    }
    w.RemoveObject(*c);
    w.ForgetIgnores(id.index);
    const BodyId bodyId = c->s.body;
    // Read before the record leaves the table: a collider without its own object is part of the
    // compound, which must then be rebuilt.
    const bool solid = !c->object;
    // The removed record is held until the function ends, so its shape outlives the rebuild that
    // takes it out of the compound.
    auto owned = w.colliders.Remove(id);
    if (BodyRec* b = w.bodies.Find(bodyId)) {
        std::erase(b->colliders, id.index);
        if (solid) w.RebuildBody(*b);
    }
}

bool PhysicsWorld::IsAlive(ColliderId id) const { return impl_->colliders.Find(id) != nullptr; }

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    Impl& w = *impl_;
    w.RequireNotStepping("SetColliderEnabled");
    ColliderRec& c = w.colliders.At(id);
    if (c.s.enabled == enabled) return;
    c.s.enabled = enabled;
    if (c.object) {
        if (enabled) {
            // A trigger on a body takes the body's current pose before it rejoins the world.
            if (!c.s.body.IsNull()) c.object->setWorldTransform(ToBt(w.ColliderWorldPose(c)));
            w.AddObject(c);
        } else {
            w.RemoveObject(c);
        }
    } else {
        // No object means a solid part of a body, so c.s.body is not null here; the same reasoning
        // holds in the other setters.
        w.RebuildBody(w.bodies.At(c.s.body));
    }
}

bool PhysicsWorld::IsColliderEnabled(ColliderId id) const { return impl_->colliders.At(id).s.enabled; }

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    Impl& w = *impl_;
    w.RequireNotStepping("SetColliderTrigger");
    ColliderRec& c = w.colliders.At(id);
    if (c.s.isTrigger == isTrigger || c.isCharacter) return;
    // Rebuild it whole: a trigger on a body has its own object, a solid one is a compound child.
    ColliderSettings s = c.s;
    s.isTrigger = isTrigger;
    if (c.s.body.IsNull()) {
        c.s.isTrigger = isTrigger;
        int flags = c.object->getCollisionFlags();
        flags = isTrigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                          : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        // The filter treats triggers and solids differently, so pairs accepted under the old flag
        // have to be asked about again.
        w.Refresh(c.object.get());
        return;
    }
    BodyRec& b = w.bodies.At(c.s.body);
    w.RemoveObject(c);
    c.s.isTrigger = isTrigger;
    if (isTrigger) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape->Get());
        c.object->setUserIndex(kKindCollider);
        c.object->setUserIndex2(static_cast<int>(id.index));
        c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        c.object->forceActivationState(DISABLE_DEACTIVATION);
        w.RebuildBody(b);
        // Placed after the rebuild, because the world pose is worked out from the body's transform
        // and centre of mass.
        c.object->setWorldTransform(ToBt(w.ColliderWorldPose(c)));
        w.AddObject(c);
    } else {
        // RemoveObject above has already taken it out of the world, which would otherwise keep a
        // pointer to a freed object.
        c.object.reset();
        w.RebuildBody(b);
    }
}

bool PhysicsWorld::IsTrigger(ColliderId id) const { return impl_->colliders.At(id).s.isTrigger; }

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    Impl& w = *impl_;
    w.RequireNotStepping("SetColliderLayer");
    if (layer < 0 || layer >= PhysicsLayers::kLayerCount) throw std::invalid_argument("collider layer must be 0..31");
    ColliderRec& c = w.colliders.At(id);
    if (c.s.layer == layer) return;
    c.s.layer = layer;
    // A solid collider on a body needs no refresh, since the pair filter goes by the body's layer;
    // the stored value still decides which query masks accept it.
    if (c.object) w.Refresh(c.object.get());
}

int PhysicsWorld::ColliderLayer(ColliderId id) const { return impl_->colliders.At(id).s.layer; }

void PhysicsWorld::SetColliderPose(ColliderId id, const PhysicsPose& pose) {
    Impl& w = *impl_;
    w.RequireNotStepping("SetColliderPose");
    ColliderRec& c = w.colliders.At(id);
    // Read as a world pose for a static collider and as a pose in the body's frame for an attached
    // one.
    c.s.pose = pose;
    if (c.object) {
        c.object->setWorldTransform(ToBt(w.ColliderWorldPose(c)));
        if (c.inWorld) w.world.updateSingleAabb(c.object.get());
    } else {
        w.RebuildBody(w.bodies.At(c.s.body));
    }
}

void PhysicsWorld::SetColliderShape(ColliderId id, const ShapeDesc& shape) {
    Impl& w = *impl_;
    w.RequireNotStepping("SetColliderShape");
    ColliderRec& c = w.colliders.At(id);
    // Built before anything is changed, so a description that throws leaves the collider with its
    // old shape.
    auto fresh = std::make_unique<PhysicsShape>(shape);
    fresh->Get()->setMargin(std::min(fresh->Get()->getMargin(), 0.04f));
    c.s.shape = shape;
    if (c.object) {
        const bool was = c.inWorld;
        // The object leaves the world for the swap, so no cached pair or contact still refers to
        // the old shape.
        w.RemoveObject(c);
        c.shape = std::move(fresh);
        c.object->setCollisionShape(c.shape->Get());
        if (was) w.AddObject(c);
    } else {
        c.shape = std::move(fresh);
        w.RebuildBody(w.bodies.At(c.s.body));
    }
}

const ShapeDesc& PhysicsWorld::ColliderShape(ColliderId id) const { return impl_->colliders.At(id).s.shape; }

std::pair<glm::vec3, glm::vec3> PhysicsWorld::ColliderBounds(ColliderId id) const {
    const ColliderRec& c = impl_->colliders.At(id);
    btVector3 lo, hi;
    // Worked out from shape and pose, not from the broadphase, so it also holds for disabled
    // colliders and for parts of a compound.
    c.shape->Get()->getAabb(ToBt(impl_->ColliderWorldPose(c)), lo, hi);
    return {ToGlm(lo), ToGlm(hi)};
}

BodyId PhysicsWorld::ColliderBody(ColliderId id) const { return impl_->colliders.At(id).s.body; }
std::uintptr_t PhysicsWorld::ColliderUser(ColliderId id) const { return impl_->colliders.At(id).s.user; }

void PhysicsWorld::IgnoreCollision(ColliderId a, ColliderId b, bool ignore) {
    Impl& w = *impl_;
    w.RequireNotStepping("IgnoreCollision");
    ColliderRec& ca = w.colliders.At(a);
    ColliderRec& cb = w.colliders.At(b);
    const auto key = Key(a.index, b.index);
    if ((w.ignored.count(key) != 0) == ignore) return;
    if (ignore) w.ignored.insert(key);
    else w.ignored.erase(key);
    auto objectOf = [&w](ColliderRec& c) -> btCollisionObject* {
        return c.object ? c.object.get() : w.bodies.At(c.s.body).rb.get();
    };
    // Both objects are refreshed so that the filter sees the changed set; for a solid collider on
    // a body that means the whole body.
    w.Refresh(objectOf(ca));
    w.Refresh(objectOf(cb));
}

bool PhysicsWorld::IsIgnoringCollision(ColliderId a, ColliderId b) const {
    return impl_->ignored.count(Key(a.index, b.index)) != 0;
}

}  // namespace engine
