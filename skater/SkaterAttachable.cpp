/*
 * Takes a prop from free to caught, worn and thrown off. With useAttachPoint a trigger picks an
 * attach point and PullIn draws the prop in frame by frame; otherwise a collision fixes it to what
 * it hit at once. Both ways end in Attach, whose timer leads to Eject, and Despawn resets the prop
 * for another catch. isAttached stays set after an ejection, so isEjected has to be tested along
 * with it.
 */
#include "skater/SkaterAttachable.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/math/Vec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "skater/Skater.h"

namespace {
bool OnLayers(const engine::GameObject& go, std::uint32_t mask) {
    // Layer 9, for example, tests bit 512 of the mask.
    return (mask & (1u << go.layer())) != 0;
}

SkateController* PlayerController() {
    Skater* skater = Skater::Instance;
    return skater ? skater->movement.get() : nullptr;
}
}  // namespace

void SkaterAttachable::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "useAttachPoint", useAttachPoint);
    engine::Field(v, "minAttachTime", minAttachTime);
    engine::Field(v, "maxAttachTime", maxAttachTime);
    engine::Field(v, "relativeEjectVelocity", relativeEjectVelocity);
    engine::Field(v, "animationType", animationType);
    engine::Field(v, "attachType", type);  // "type" names the component in templates
}

void SkaterAttachable::Awake() {
    rb = gameObject().GetComponent<engine::Rigidbody>();
    skaterLayer = engine::LayerMask::GetMask({Skater::LAYER_SKATER, Skater::LAYER_RIDER});
    attachPointLayer = engine::LayerMask::GetMask({Skater::LAYER_ATTACHMENT});
}

void SkaterAttachable::DisableRigidBody() {
    if (engine::Rigidbody* body = rb.get()) {
        // From here on PullIn or the parent moves the prop, so the simulation must not.
        body->SetIsKinematic(true);
        body->SetDetectCollisions(false);
        body->SetInterpolation(engine::Rigidbody::Interpolation::None);
    }
}

void SkaterAttachable::EnableRigidBody(bool includeCollision) {
    if (engine::Rigidbody* body = rb.get()) {
        body->SetIsKinematic(false);
        body->SetDetectCollisions(includeCollision);
        body->SetInterpolation(engine::Rigidbody::Interpolation::Interpolate);
    }
}

// --- Catching ----------------------------------------------------------------------------------

void SkaterAttachable::OnTriggerEnter(engine::Collider& other) {
    if (isAttached || !useAttachPoint || !OnLayers(other.gameObject(), attachPointLayer)) return;
    // Already being pulled in: a second point does not take it over.
    if (attachPoint) return;
    AttachPoint* point = other.gameObject().GetComponent<AttachPoint>();
    if (!point || !point->AllowAttach(*this)) return;
    const glm::vec3 dir = glm::normalize(point->transform().position() - transform().position());
    // The dot product is the cosine between the point's up and the direction to the prop: 1
    // straight above, 0 level with it. A limit of 0.5 accepts props within 60 degrees of up.
    if (glm::dot(point->transform().up(), -dir) <= point->angleLimit()) return;
    attachPoint = point;
    previousParent = transform().parent();
    DisableRigidBody();
    point->Attach(*this);
}

void SkaterAttachable::OnCollisionEnter(const engine::Collision& collision) {
    if (useAttachPoint || isAttached || isEjected || !collision.gameObject) return;
    if (!OnLayers(*collision.gameObject, skaterLayer)) return;
    // Has to be read before SetParent below, or the prop would later be given back to the skater
    // instead of its old parent.
    previousParent = transform().parent();
    DisableRigidBody();
    Attach();
    transform().SetParent(collision.transform ? collision.transform : &collision.gameObject->transform(), true);
}

void SkaterAttachable::Attach() {
    isAttached = true;
    attachTimeRemaining = engine::Random::Range(minAttachTime, maxAttachTime);
    if (SkateController* c = PlayerController()) c->SetAnimation(animationType, true);
}

// --- Each frame --------------------------------------------------------------------------------

void SkaterAttachable::Update() {
    // Tested first because isAttached is still true after an ejection, and the timer would go on
    // running.
    if (isEjected) return;
    if (isAttached) {
        attachTimeRemaining -= engine::Time::deltaTime();
        if (attachTimeRemaining <= 0.0f) {
            const SkateController* c = PlayerController();
            // Passing on the controller's velocity lets the prop leave at the skater's speed
            // rather than stop dead.
            Eject(c ? c->velocity : glm::vec3(0.0f), DESPAWN_TIME);
        }
        return;
    }
    if (AttachPoint* point = attachPoint.get()) PullIn(*point);
}

void SkaterAttachable::PullIn(AttachPoint& point) {
    engine::Transform& xf = transform();
    const glm::vec3 target = point.transform().position();
    const glm::vec3 offset = target - xf.position();
    const float d = glm::length(offset);
    // A prop exactly on the point has no direction; up stands in and avoids a division by zero.
    const glm::vec3 dir = d > 0.0f ? offset / d : glm::vec3(0.0f, 1.0f, 0.0f);
    const engine::Transform* fixed = point.fixedAttachPoint.get();
    if (d > point.snapRadius) {
        const glm::vec3 up = fixed ? fixed->up() : -dir;
        const glm::vec3 goal = fixed ? fixed->position() : target;
        const float dt = engine::Time::deltaTime();
        // attractVelocity carries the damping from frame to frame. The smoothing time scales with
        // the frame: attractSmooth 10 at 0.02 s gives 0.2 s.
        xf.SetPosition(engine::Vec::SmoothDamp(xf.position(), goal, attractVelocity, dt * point.attractSmooth,
                                               engine::Mathf::Infinity, dt));
        // The cross product keeps the prop's right axis as far as it can, so it mainly tilts
        // toward the new up. With right +x and up +y it gives +z, and an aligned prop does not
        // turn.
        const glm::quat look = engine::Quat::LookRotation(glm::cross(xf.right(), up), up);
        xf.SetRotation(engine::Quat::RotateTowards(xf.rotation(), look, dt * point.rotateSpeed));
        return;
    }
    attractVelocity = glm::vec3(0.0f);
    if (fixed) {
        xf.SetRotation(engine::Quat::FromToRotation(xf.up(), fixed->up()) * xf.rotation());
        xf.SetPosition(fixed->position());
    } else {
        xf.SetRotation(engine::Quat::FromToRotation(xf.up(), -dir) * xf.rotation());
        // Stops attachRadius short of the point on the side the prop came from. Coming from
        // straight above with a radius of 0.3, it sits 0.3 above the point with its up facing
        // away.
        xf.SetPosition(target - dir * point.attachRadius);
    }
    Attach();
}

// --- Letting go --------------------------------------------------------------------------------

void SkaterAttachable::Eject(glm::vec3 velocity, float despawnTime) {
    if (isEjected) return;
    StartRoutine(EjectRoutine(velocity, despawnTime));
}

engine::Routine SkaterAttachable::EjectRoutine(glm::vec3 velocity, float despawnTime) {
    isEjected = true;
    if (SkateController* c = PlayerController()) c->SetAnimation(animationType, false);
    // The body must be dynamic again before the pushes, which would not move a kinematic one.
    // Collision stays off so the prop can get clear of the skater first.
    EnableRigidBody(false);
    if (engine::Rigidbody* body = rb.get()) {
        body->AddForce(velocity, engine::ForceMode::VelocityChange);
        // This push is along the prop's own axes, on top of the world-space velocity; neither
        // depends on its mass.
        body->AddRelativeForce(relativeEjectVelocity, engine::ForceMode::VelocityChange);
    }
    if (useAttachPoint)
        if (AttachPoint* point = attachPoint.get()) point->Detatch(*this, nullptr);
    co_await engine::WaitForSeconds(EJECT_NO_COLLISION_TIME);
    if (engine::Rigidbody* body = rb.get()) body->SetDetectCollisions(true);
    // despawnTime counts from the ejection, so the wait already spent is subtracted: 5 s with 0.5
    // s spent leaves 4.5 s. Zero returns the prop to its old parent at once.
    if (despawnTime > 0.0f) co_await engine::WaitForSeconds(despawnTime - EJECT_NO_COLLISION_TIME);
    transform().SetParent(previousParent.get(), true);
    previousParent = nullptr;
}

void SkaterAttachable::Despawn() {
    if (!isAttached) return;
    // Stops a pending EjectRoutine first, which would otherwise wake later and reparent a prop
    // already reset.
    StopAllRoutines();
    isAttached = false;
    isEjected = false;
    EnableRigidBody(true);
    if (AttachPoint* point = attachPoint.get()) {
        point->Detatch(*this, previousParent.get());
        attachPoint = nullptr;
    } else {
        transform().SetParent(previousParent.get(), true);
    }
    previousParent = nullptr;
}
