/*
 * Turns physics contacts into single knock-over events. A contact passes the layer and activity
 * filters, then `hasCollided` lets one through until it is cleared; that one raises the collision
 * event and may start two routines, one watching the tilt and one the speed. Enable must run
 * before disable, which writes back the state saved there.
 */
#include "world/traffic/SectionRigidBody.h"

#include "engine/resources/Fields.h"

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "core/SessionReport.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

void SectionRigidBody::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "nonKinematicOnCollision", nonKinematicOnCollision);
    engine::Field(v, "isMobile", isMobile);
    engine::Field(v, "disableOnTip", disableOnTip);
}

void SectionRigidBody::Awake() { *rb_ = gameObject().GetComponent<engine::Rigidbody>(); }

void SectionRigidBody::OnEnable() {
    hasCollided = false;
    hasTippedOver = false;
    startUp = transform().up();
    startPosition = transform().localPosition();
    startRotation = transform().localRotation();
    if (engine::Rigidbody* rb = rb_->get()) {
        startKinematic = rb->isKinematic();
        startVelocity = rb->velocity();
        startAngularVelocity = rb->angularVelocity();
    }
}

void SectionRigidBody::OnDisable() {
    transform().SetLocalPosition(startPosition);
    transform().SetLocalRotation(startRotation);
    if (engine::Rigidbody* rb = rb_->get()) {
        rb->SetIsKinematic(startKinematic);
        rb->SetVelocity(startVelocity);
        rb->SetAngularVelocity(startAngularVelocity);
    }
}

void SectionRigidBody::OnCollisionEnter(const engine::Collision& collision) {
    engine::Rigidbody* rb = rb_->get();
    if (!rb || !collision.gameObject) return;
    const GameManager* manager = GameManager::instance;
    // Layer n becomes bit n, so layer 8 tests mask value 256. Without a game manager no layer is
    // filtered out.
    const auto layerBit = static_cast<std::uint32_t>(1u << collision.gameObject->layer());
    if (manager && (static_cast<std::uint32_t>(manager->staticEnvironment) & layerBit) != 0) return;
    if (!gameObject().activeInHierarchy()) return;
    // Done before the kinematic tests below, so a prop that starts kinematic can still raise the
    // event and be watched on its first hit.
    if (nonKinematicOnCollision) rb->SetIsKinematic(false);
    if (hasCollided) return;
    hasCollided = true;
    if (!rb->isKinematic()) OnKinmaticCollision->Invoke();
    if (rb->isKinematic() || isMobile) return;
    for (auto& go : disableOnTip)
        if (go) go->SetActive(false);
    StartRoutine(TipCheck());
    StartRoutine(RestCheck());
}

engine::Routine SectionRigidBody::TipCheck() {
    while (!hasTippedOver) {
        // For unit axes, 0.9 is a lean of about 26 degrees from the pose at enable.
        if (glm::dot(transform().up(), startUp) < TIP_POINT) {
            hasTippedOver = true;
            SessionReport::Count("street", "tipped");
            OnTipOver->Invoke();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

engine::Routine SectionRigidBody::RestCheck() {
    // Skips the frame of the hit, so the body is not judged at rest before it has moved.
    co_await engine::NextFrame();
    while (engine::Rigidbody* rb = rb_->get()) {
        if (rb->isKinematic()) co_return;
        if (rb->velocity() == glm::vec3(0.0f)) {
            hasCollided = false;
            rb->SetIsKinematic(false);
        }
        co_await engine::NextFrame();
    }
}

void SectionRigidBody::BindCollision(engine::Component& owner, std::function<void()> action) {
    SectionRigidBody* body = owner.gameObject().GetComponent<SectionRigidBody>();
    if (!body) return;
    // The event may outlive `owner`, so the action runs only while this reference still holds.
    engine::Ref<engine::Component> guard(&owner);
    body->OnKinmaticCollision->Add([guard, action = std::move(action)] {
        if (guard) action();
    });
}
