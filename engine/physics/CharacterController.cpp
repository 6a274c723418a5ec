/*
 * Keeps a character capsule in the physics world and moves it on request. Bind creates it from the
 * fields and Unbind removes it; a null character_ means it is not in the world. Move lets the
 * world resolve the displacement, writes the result to the transform, then passes the hits to the
 * object's components. SyncToWorld pushes pose and layer changes made elsewhere, found by
 * comparing with syncedPose_ and syncedLayer_.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace engine {

// The world handles, velocity_ and flags_ are not copied, so the copy gets its own character when
// it is bound.
CharacterController::CharacterController(const CharacterController& o)
    : Serializable(o),
      center_(o.center_),
      height_(o.height_),
      radius_(o.radius_),
      skinWidth_(o.skinWidth_),
      slopeLimit_(o.slopeLimit_),
      stepOffset_(o.stepOffset_),
      minMoveDistance_(o.minMoveDistance_) {}

CharacterController::~CharacterController() {
    // This must happen here: by the time ~Collider runs, its Unbind call reaches Collider::Unbind,
    // which knows nothing of character_.
    if (PhysicsScene::Exists()) Unbind();
}

ShapeDesc CharacterController::Shape() const { return ShapeDesc::Capsule(radius_, height_, 1); }

void CharacterController::Bind() {
    Unbind();
    if (!isActiveAndEnabled()) return;
    PhysicsWorld& world = PhysicsScene::Get().world();
    CharacterSettings s;
    s.center = center_;
    s.height = height_;
    s.radius = radius_;
    s.skinWidth = skinWidth_;
    s.slopeLimit = slopeLimit_;
    s.stepOffset = stepOffset_;
    s.minMoveDistance = minMoveDistance_;
    s.layer = gameObject().layer();
    // Casting to Collider* first stores the same kind of pointer as Collider::Bind does, so one
    // way of reading it back fits both.
    s.user = reinterpret_cast<std::uintptr_t>(static_cast<Collider*>(this));
    character_ = world.CreateCharacter(s, transform().position(), transform().rotation());
    id_ = world.CharacterCollider(character_);
    syncedLayer_ = s.layer;
    syncedPose_ = {transform().position(), transform().rotation()};
}

void CharacterController::Unbind() {
    if (character_.IsNull()) return;
    if (PhysicsScene::Exists()) {
        PhysicsScene& scene = PhysicsScene::Get();
        // The collider is retired before RemoveCharacter, while its id is still alive in the
        // world.
        if (scene.world().IsAlive(id_)) scene.Retire(id_, *this);
        scene.world().RemoveCharacter(character_);
    }
    character_ = {};
    id_ = {};
}

void CharacterController::Rebuild() {
    // These settings are passed in at creation, so a live character is made anew and gets new
    // handles. An unbound one picks them up at its next Bind.
    if (!character_.IsNull()) Bind();
}

void CharacterController::SetCenter(glm::vec3 c) {
    center_ = c;
    // The shape is changed in place, so character_ and id_ stay the same, unlike with Rebuild.
    if (!character_.IsNull()) PhysicsScene::Get().world().SetCharacterShape(character_, center_, height_, radius_);
}

void CharacterController::SetHeight(float h) {
    height_ = h;
    if (!character_.IsNull()) PhysicsScene::Get().world().SetCharacterShape(character_, center_, height_, radius_);
}

void CharacterController::SetRadius(float r) {
    radius_ = r;
    if (!character_.IsNull()) PhysicsScene::Get().world().SetCharacterShape(character_, center_, height_, radius_);
}

void CharacterController::SyncToWorld() {
    if (character_.IsNull()) return;
    PhysicsWorld& world = PhysicsScene::Get().world();
    const int layer = gameObject().layer();
    if (layer != syncedLayer_) {
        world.SetColliderLayer(id_, layer);
        syncedLayer_ = layer;
    }
    const PhysicsPose now{transform().position(), transform().rotation()};
    if (now.position != syncedPose_.position || now.rotation != syncedPose_.rotation) {
        world.SetCharacterPose(character_, now.position, now.rotation);
        syncedPose_ = now;
    }
}

std::uint32_t CharacterController::Move(glm::vec3 displacement) {
    if (character_.IsNull()) {
        // Not in the world (inactive): the transform still moves, as a disabled capsule would.
        transform().SetPosition(transform().position() + displacement);
        return CollisionNone;
    }
    PhysicsScene& scene = PhysicsScene::Get();
    const glm::vec3 before = transform().position();
    const auto result = scene.world().MoveCharacter(character_, before, transform().rotation(), displacement);
    transform().SetPosition(result.position);
    // The pose is read back from the transform, not taken from the result, because SyncToWorld
    // compares exactly and should not see this move as an outside change.
    syncedPose_ = {transform().position(), transform().rotation()};
    const float dt = Time::deltaTime();
    // Velocity comes from the distance really covered: a move of 0.1 m stopped after 0.05 m in a
    // 0.02 s frame gives 2.5 m/s. A zero frame time gives zero and avoids the division.
    velocity_ = dt > 0.0f ? (result.position - before) / dt : glm::vec3(0.0f);
    flags_ = result.flags;
    const std::vector<CharacterHit> hits(result.hits.begin(), result.hits.end());  // a handler may move again
    const Ref<CharacterController> self(this);
    for (const CharacterHit& h : hits) {
        Collider* other = scene.ColliderOf(h.collider);
        // A hit whose collider no longer leads to a component is dropped.
        if (!other) continue;
        ControllerColliderHit hit;
        hit.controller = this;
        hit.collider = other;
        hit.rigidbody = other->attachedRigidbody();
        hit.gameObject = &other->gameObject();
        hit.transform = &other->transform();
        hit.point = h.point;
        hit.normal = h.normal;
        hit.moveDirection = h.moveDirection;
        hit.moveLength = h.moveLength;
        GameObject& go = gameObject();
        // The count is read again on each pass, since a handler may add or remove components.
        for (std::size_t i = 0; i < go.componentCount(); ++i) {
            Component* c = go.GetComponentAt(i);
            if (c->isActiveAndEnabled()) ContactCalls::ControllerHit(*c, hit);
            if (!self) return flags_;
        }
    }
    return flags_;
}

}  // namespace engine
