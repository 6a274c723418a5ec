/*
 * Ties a collider component to its object in the physics world. Enabling registers it with the
 * scene and calls Bind, which finds the rigid body, works out the pose and creates the world
 * collider; disabling undoes both. Between those, SyncToWorld compares layer and pose with the
 * last values sent and pushes the differences. A null id_ means there is no world collider, and
 * setters then just store their values.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// The comparison is exact, so the smallest change is pushed.
bool SamePose(const PhysicsPose& a, const PhysicsPose& b) {
    return a.position == b.position && a.rotation == b.rotation;
}

}  // namespace

Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger_(other.isTrigger_), friction_(other.friction_), bounciness_(other.bounciness_) {}

Collider::~Collider() {
    if (!PhysicsScene::Exists()) return;
    // In a destructor this runs Collider's own Unbind, so a derived class that overrides it has to
    // clean up in its own destructor.
    Unbind();
    PhysicsScene::Get().Forget(*this);
    if (registered_) PhysicsScene::Get().Unregister(*this);
}

void Collider::OnEnable() {
    if (!registered_) {
        PhysicsScene::Get().Register(*this);
        registered_ = true;
    }
    Bind();
}

void Collider::OnDisable() {
    Unbind();
    if (registered_) {
        registered_ = false;
        PhysicsScene::Get().Unregister(*this);
    }
}

PhysicsPose Collider::PoseFor(const Rigidbody* rb) const {
    const Transform& t = transform();
    PhysicsPose world{t.TransformPoint(Center()), t.rotation()};
    if (!rb) return world;
    const Transform& r = rb->transform();
    const glm::quat inv = glm::inverse(r.rotation());
    // The pose is expressed in the body's frame, so it stays put while both move together. With
    // the body at (10, 0, 0) and yawed 90 degrees, a centre at (11, 0, 0) becomes (0, 0, 1).
    return {inv * (world.position - r.position()), inv * world.rotation};
}

glm::vec3 Collider::AbsScale() const {
    const glm::vec3 s = transform().lossyScale();
    return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

void Collider::Bind() {
    // Dropping the old collider first lets Bind be called again at any time without leaving two in
    // the world.
    Unbind();
    if (!isActiveAndEnabled()) return;
    PhysicsWorld& world = PhysicsScene::Get().world();
    Rigidbody* rb = gameObject().GetComponentInParent<Rigidbody>();
    // A Rigidbody that has no body in the world yet cannot be attached to, so the collider is
    // placed by its world pose.
    if (rb && rb->bodyId().IsNull()) rb = nullptr;
    ColliderSettings s;
    s.shape = Shape();
    s.isTrigger = isTrigger_;
    s.layer = gameObject().layer();
    s.friction = friction_;
    s.bounciness = bounciness_;
    s.user = reinterpret_cast<std::uintptr_t>(this);
    s.pose = PoseFor(rb);
    if (rb) s.body = rb->bodyId();
    id_ = world.CreateCollider(s);
    attached_ = rb;
    syncedPose_ = s.pose;
    syncedLayer_ = s.layer;
}

void Collider::Unbind() {
    if (id_.IsNull()) return;
    if (PhysicsScene::Exists()) {
        PhysicsScene& scene = PhysicsScene::Get();
        // The id can already be dead here, because the world drops a collider along with its body.
        if (scene.world().IsAlive(id_)) scene.Retire(id_, *this);
        scene.world().RemoveCollider(id_);
    }
    id_ = {};
    attached_ = nullptr;
}

void Collider::SyncToWorld() {
    if (id_.IsNull()) return;
    PhysicsWorld& world = PhysicsScene::Get().world();
    if (!world.IsAlive(id_)) {  // its body went away: stand alone (or join a new one)
        // Clearing the dead id makes the Unbind inside Bind return at once, so the old handle is
        // not removed a second time.
        id_ = {};
        Bind();
        return;
    }
    const int layer = gameObject().layer();
    if (layer != syncedLayer_) {
        world.SetColliderLayer(id_, layer);
        syncedLayer_ = layer;
    }
    const PhysicsPose pose = PoseFor(attached_.get());
    if (!SamePose(pose, syncedPose_)) {
        world.SetColliderPose(id_, pose);
        syncedPose_ = pose;
    }
}

void Collider::SetIsTrigger(bool trigger) {
    // An unchanged value returns early and leaves the world alone.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (!id_.IsNull()) PhysicsScene::Get().world().SetColliderTrigger(id_, trigger);
}

void Collider::SetMaterial(float friction, float bounciness) {
    friction_ = friction;
    bounciness_ = bounciness;
}

void Collider::ShapeChanged() {
    if (!id_.IsNull()) PhysicsScene::Get().world().SetColliderShape(id_, Shape());
    syncedPose_ = {};  // the centre may have moved too
}

std::pair<glm::vec3, glm::vec3> Collider::bounds() const {
    if (id_.IsNull()) return {glm::vec3(0.0f), glm::vec3(0.0f)};
    return PhysicsScene::Get().world().ColliderBounds(id_);
}

}  // namespace engine
