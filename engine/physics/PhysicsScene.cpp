/*
 * Owns the single physics world that the components share, and moves data between them and it. The
 * scene is created on the first Get and destroyed once the last collider, body and joint have
 * unregistered, though never during a step. Each Step pushes component state into the world,
 * advances it, pulls the bodies back, and only then delivers the contacts, which OnContact has
 * queued meanwhile. World ids lead back to components through user pointers, and through a list of
 * retired colliders for those the world has already dropped.
 */
#include "engine/physics/PhysicsScene.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

std::unique_ptr<PhysicsScene>& Instance() {
    static std::unique_ptr<PhysicsScene> scene;
    return scene;
}

// Kept apart from the scene, so settings outlive it and apply again to the next one. A scene reads
// them only in its constructor; replacing them later does not alter a world that already exists.
std::optional<PhysicsLayers>& SettingsSlot() {
    static std::optional<PhysicsLayers> settings;
    return settings;
}

PhysicsLayers LoadDefaultSettings() {
    const std::filesystem::path file = Resources::FileFor("ProjectSettings/Physics", ".json");
    std::error_code ec;
    // A project without the file gets the built-in layers, while a file that exists but is faulty
    // still throws from Load. The error_code overload keeps the check itself from throwing.
    if (!std::filesystem::exists(file, ec)) return PhysicsLayers();
    return PhysicsLayers::Load(file);
}

/// Reaches the protected contact hooks of any component.
struct Access : Component {
    // Naming the hook through Access satisfies the protected-access rule, while the resulting
    // pointer is still a member pointer of Component and so can be applied to any component. The
    // other forwarders work the same way.
    static void TriggerEnter(Component& c, Collider& o) { (c.*(&Access::OnTriggerEnter))(o); }
    static void TriggerStay(Component& c, Collider& o) { (c.*(&Access::OnTriggerStay))(o); }
    static void TriggerExit(Component& c, Collider& o) { (c.*(&Access::OnTriggerExit))(o); }
    static void CollisionEnter(Component& c, const Collision& o) { (c.*(&Access::OnCollisionEnter))(o); }
    static void CollisionStay(Component& c, const Collision& o) { (c.*(&Access::OnCollisionStay))(o); }
    static void CollisionExit(Component& c, const Collision& o) { (c.*(&Access::OnCollisionExit))(o); }
    static void ControllerHit(Component& c, const ControllerColliderHit& h) {
        (c.*(&Access::OnControllerColliderHit))(h);
    }
};

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

void ContactCalls::TriggerEnter(Component& c, Collider& other) { Access::TriggerEnter(c, other); }
void ContactCalls::TriggerStay(Component& c, Collider& other) { Access::TriggerStay(c, other); }
void ContactCalls::TriggerExit(Component& c, Collider& other) { Access::TriggerExit(c, other); }
void ContactCalls::CollisionEnter(Component& c, const Collision& col) { Access::CollisionEnter(c, col); }
void ContactCalls::CollisionStay(Component& c, const Collision& col) { Access::CollisionStay(c, col); }
void ContactCalls::CollisionExit(Component& c, const Collision& col) { Access::CollisionExit(c, col); }
void ContactCalls::ControllerHit(Component& c, const ControllerColliderHit& hit) { Access::ControllerHit(c, hit); }

PhysicsScene& PhysicsScene::Get() {
    auto& scene = Instance();
    if (!scene) scene.reset(new PhysicsScene());
    return *scene;
}

bool PhysicsScene::Exists() { return Instance() != nullptr; }

const PhysicsLayers& PhysicsScene::Settings() {
    auto& slot = SettingsSlot();
    // If loading throws, the slot stays empty and the next call tries again.
    if (!slot) slot = LoadDefaultSettings();
    return *slot;
}

void PhysicsScene::SetSettings(PhysicsLayers layers) { SettingsSlot() = std::move(layers); }

PhysicsScene::PhysicsScene() : world_(std::make_unique<PhysicsWorld>(Settings())) {
    world_->SetContactListener(this);
}

PhysicsScene::~PhysicsScene() {
    if (hookId_ && Engine::Exists()) Engine::Current().RemoveHook(hookId_);
}

void PhysicsScene::Register(Collider& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
    // Tried at each collider registration until an engine exists and the hook is in place. Bodies
    // and joints alone do not start the stepping.
    if (!hookId_ && Engine::Exists())
        hookId_ = Engine::Current().AddHook(FramePhase::PhysicsStep, [] {
            // Captures nothing and looks the scene up on each call, so it holds no pointer to a
            // destroyed one. The Exists check keeps Get from creating an empty scene just to step
            // it.
            if (PhysicsScene::Exists()) PhysicsScene::Get().Step(Time::fixedDeltaTime());
        });
}

void PhysicsScene::Unregister(Collider& c) {
    Erase(colliders_, &c);
    // May destroy this scene, so nothing may touch its members afterwards. The other Unregister
    // overloads end the same way for that reason.
    ReleaseIfUnused();
}

void PhysicsScene::Register(Rigidbody& rb) {
    if (std::find(bodies_.begin(), bodies_.end(), &rb) == bodies_.end()) bodies_.push_back(&rb);
}

void PhysicsScene::Unregister(Rigidbody& rb) {
    Erase(bodies_, &rb);
    ReleaseIfUnused();
}

void PhysicsScene::Register(Joint& j) {
    if (std::find(joints_.begin(), joints_.end(), &j) == joints_.end()) joints_.push_back(&j);
}

void PhysicsScene::Unregister(Joint& j) {
    Erase(joints_, &j);
    ReleaseIfUnused();
}

// With nothing left in it the world goes, so the next level starts from a fresh one.
void PhysicsScene::ReleaseIfUnused() {
    // stepping_ holds the scene alive when a contact hook destroys the last component; Step makes
    // up for it by calling this again at its end.
    if (stepping_ || !colliders_.empty() || !bodies_.empty() || !joints_.empty()) return;
    Instance().reset();  // `this` is gone after this line
}

// Remembers which component an id belonged to after its world collider is gone, so that a contact
// reported for that id in the same step, such as an exit, can still name it.
void PhysicsScene::Retire(ColliderId id, Collider& c) { retired_.push_back({id, &c}); }

// Drops every entry for the component, after which ColliderOf returns null for its retired ids and
// not a stale pointer.
void PhysicsScene::Forget(Collider& c) {
    std::erase_if(retired_, [&c](const auto& r) { return r.second == &c; });
}

Collider* PhysicsScene::ColliderOf(ColliderId id) const {
    if (world_->IsAlive(id)) return reinterpret_cast<Collider*>(world_->ColliderUser(id));
    for (const auto& [rid, c] : retired_)
        if (rid == id) return c;
    return nullptr;
}

Rigidbody* PhysicsScene::BodyOf(BodyId id) const {
    if (!world_->IsAlive(id)) return nullptr;
    return reinterpret_cast<Rigidbody*>(world_->Body(id).user);
}

RaycastHit PhysicsScene::ToRaycastHit(const PhysicsHit& hit) const {
    RaycastHit out;
    out.point = hit.point;
    out.normal = hit.normal;
    out.distance = hit.distance;
    out.collider = ColliderOf(hit.collider);
    out.rigidbody = hit.body.IsNull() ? nullptr : BodyOf(hit.body);
    // The body's transform wins over the collider's, so a hit on a child collider reports the
    // object that carries the Rigidbody.
    if (out.rigidbody) out.transform = &out.rigidbody->transform();
    else if (out.collider) out.transform = &out.collider->transform();
    return out;
}

void PhysicsScene::Step(float dt) {
    // A hook may call Step again. Only the outermost call clears stepping_ and releases the scene,
    // or the inner one could delete it under the outer one.
    const bool outer = !stepping_;
    stepping_ = true;
    // Snapshots: a sync can rebind colliders, which must not disturb the walk.
    const auto bodies = bodies_;
    for (Rigidbody* rb : bodies) rb->SyncToWorld();
    const auto colliders = colliders_;
    for (Collider* c : colliders) c->SyncToWorld();
    const auto joints = joints_;
    for (Joint* j : joints) j->SyncToWorld();
    world_->Step(dt);
    for (Rigidbody* rb : bodies_) rb->SyncFromWorld();
    // Taken out of the member first, so contacts queued by a nested Step go into a fresh list and
    // not into the one being walked.
    auto events = std::move(pending_);
    pending_.clear();
    for (const auto& p : events) Deliver(p.event, p.points);
    // Cleared only after delivery, because Deliver resolves its ids through this list.
    retired_.clear();
    if (outer) {
        // Must come before ReleaseIfUnused, which does nothing while the flag is set. The release
        // stays last because it may delete this object.
        stepping_ = false;
        ReleaseIfUnused();
    }
}

void PhysicsScene::OnContact(const ContactEvent& event) {
    // Queues the event so that no hook runs inside world_->Step. The points are copied because the
    // event only views them; its own view is then emptied, and Deliver receives the copy.
    pending_.push_back({event, {event.points.begin(), event.points.end()}});
    pending_.back().event.points = {};
}

void PhysicsScene::Deliver(const ContactEvent& e, std::span<const ContactPointData> points) {
    using Phase = ContactEvent::Phase;
    // Tells each side about the other. The colliders are looked up afresh for the second side,
    // since hooks of the first may have destroyed either one.
    for (int side = 0; side < 2; ++side) {
        Collider* self = ColliderOf(side == 0 ? e.a : e.b);
        Collider* other = ColliderOf(side == 0 ? e.b : e.a);
        if (!self || !other || !self->isActiveAndEnabled()) continue;
        // The collider's object, then its body's when that is another one.
        std::array<Ref<GameObject>, 2> targets{Ref<GameObject>(&self->gameObject()), Ref<GameObject>()};
        // The body's object is added only when it differs from the collider's, otherwise its
        // components would be called twice for one contact.
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != &self->gameObject())
            targets[1] = Ref<GameObject>(&rb->gameObject());
        Collision collision;
        if (!e.isTrigger) {
            // Velocity and normals are stored as seen from side a and flipped for side b: a normal
            // of (0, 1, 0) reaches b as (0, -1, 0).
            const float sign = side == 0 ? 1.0f : -1.0f;
            collision.collider = other;
            collision.rigidbody = other->attachedRigidbody();
            collision.gameObject = &other->gameObject();
            collision.transform = &other->transform();
            collision.relativeVelocity = e.relativeVelocity * sign;
            if (e.phase != Phase::Exit) {
                collision.contacts.reserve(points.size());
                for (const auto& p : points)
                    collision.contacts.push_back({p.point, p.normal * sign, p.separation, self, other});
            }
        }
        bool called = false;  // since `other` was last seen alive
        for (const Ref<GameObject>& target : targets) {
            // The target and its component count are read again on every pass, because a hook can
            // destroy the object or change its components.
            for (std::size_t i = 0; target && i < target->componentCount(); ++i) {
                GameObject* go = target.get();
                Component* c = go->GetComponentAt(i);
                if (!c->isActiveAndEnabled()) continue;
                // Looks the id up again, as the reference held by `other` may dangle after a call.
                // It returns instead of moving on because the second side would need that same
                // collider.
                if (called && ColliderOf(side == 0 ? e.b : e.a) != other) return;  // destroyed by a call
                called = true;
                if (e.isTrigger) {
                    if (e.phase == Phase::Enter) ContactCalls::TriggerEnter(*c, *other);
                    else if (e.phase == Phase::Stay) ContactCalls::TriggerStay(*c, *other);
                    else ContactCalls::TriggerExit(*c, *other);
                } else {
                    if (e.phase == Phase::Enter) ContactCalls::CollisionEnter(*c, collision);
                    else if (e.phase == Phase::Stay) ContactCalls::CollisionStay(*c, collision);
                    else ContactCalls::CollisionExit(*c, collision);
                }
            }
        }
    }
}

}  // namespace engine
