/*
 * Connects the object's Rigidbody to another body through a joint in the physics world. The joint
 * is made late: setters store a value and drop the current joint, and the next SyncToWorld builds
 * a new one from the fields. madeFor_ and madeWith_ remember the bodies it was built for, so a
 * replaced body also leads to a rebuild.
 */
#include "engine/physics/Joint.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// The joint handle and registration are left out, so the copy registers and builds its own.
Joint::Joint(const Joint& o)
    : Component(o),
      connected_(o.connected_),
      anchor_(o.anchor_),
      axis_(o.axis_),
      breakForce_(o.breakForce_),
      enableCollision_(o.enableCollision_) {}

Joint::~Joint() {
    if (PhysicsScene::Exists()) {
        Release();
        if (registered_) PhysicsScene::Get().Unregister(*this);
    }
}

void Joint::OnEnable() {
    PhysicsScene::Get().Register(*this);
    registered_ = true;
}

void Joint::OnDisable() {
    Release();
    if (registered_) {
        registered_ = false;
        PhysicsScene::Get().Unregister(*this);
    }
}

void Joint::Release() {
    if (!joint_.IsNull() && PhysicsScene::Exists()) PhysicsScene::Get().world().RemoveJoint(joint_);
    joint_ = {};
}

// Nothing is rebuilt here; derived classes call this after changing their limits, and SyncToWorld
// does the rest.
void Joint::Remake() { Release(); }

void Joint::SyncToWorld() {
    Rigidbody* own = gameObject().GetComponent<Rigidbody>();
    const BodyId body = own ? own->bodyId() : BodyId{};
    const BodyId other = connected_ ? connected_->bodyId() : BodyId{};
    PhysicsWorld& world = PhysicsScene::Get().world();
    // A null madeWith_ means the joint was built without a second body, so just madeFor_ has to be
    // alive.
    const bool alive = !joint_.IsNull() && world.IsAlive(madeFor_) && (madeWith_.IsNull() || world.IsAlive(madeWith_));
    // Whether the joint is intact is not asked, so a broken one whose bodies live on is not
    // rebuilt here.
    if (alive && body == madeFor_ && other == madeWith_) return;
    Release();
    // No connected_ at all is allowed and goes on with a null second body; a connected_ whose body
    // does not exist yet has to wait for a later call.
    if (body.IsNull() || (connected_ && other.IsNull())) return;  // wait for both bodies
    JointSettings s;
    Describe(s);
    s.body = body;
    s.connectedBody = other;
    s.anchor = anchor_;
    s.axis = axis_;
    s.breakForce = breakForce_;
    s.enableCollision = enableCollision_;
    joint_ = world.CreateJoint(s);
    madeFor_ = body;
    madeWith_ = other;
}

bool Joint::isIntact() const {
    return !joint_.IsNull() && PhysicsScene::Exists() && PhysicsScene::Get().world().IsJointIntact(joint_);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connected_ = body;
    Release();
}

void Joint::SetAnchor(glm::vec3 a) {
    anchor_ = a;
    Release();
}

void Joint::SetAxis(glm::vec3 a) {
    axis_ = a;
    Release();
}

void Joint::SetBreakForce(float newtons) {
    breakForce_ = newtons;
    Release();
}

void Joint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Release();
}

// A copied joint still refers to the source's connected body; the map can redirect it to that
// body's clone.
void Joint::RemapReferences(const CloneMap& map) { map.Remap(connected_); }

}  // namespace engine
