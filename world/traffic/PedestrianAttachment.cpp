/*
 * Switches a carried item between two conditions: held, as a kinematic child without collisions,
 * and dropped, as a free body with no parent. Init records the held pose, Reset restores it and
 * OnDetach releases the item, with bAttached stopping a second release. The carrier's two events
 * drive the changes.
 */
#include "world/traffic/PedestrianAttachment.h"

#include "engine/resources/Fields.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "world/traffic/PedestrianController.h"

void PedestrianAttachment::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "pedestrian", pedestrian); }

void PedestrianAttachment::Init() {
    // Both Awake and OnEnable come through here. A second pass could record the pose of a dropped
    // item as its home.
    if (bInit_) return;
    bInit_ = true;
    *homeParent_ = transform().parent();
    homePosition_ = transform().localPosition();
    homeRotation_ = transform().localRotation();
    *rBody_ = gameObject().GetComponent<engine::Rigidbody>();
    *boxCollider_ = gameObject().GetComponent<engine::BoxCollider>();
}

void PedestrianAttachment::Start() {
    if (PedestrianController* p = pedestrian.get()) {
        engine::Ref<PedestrianAttachment> self(this);
        // This subscription lasts until OnDestroy, unlike the detach one, which ends at each
        // disable, so a reset also reaches a disabled item.
        resetHandler_ = p->onReset->Add([self] {
            if (self) self->Reset();
        });
    }
}

void PedestrianAttachment::OnDestroy() {
    if (PedestrianController* p = pedestrian.get()) p->onReset->Remove(resetHandler_);
}

void PedestrianAttachment::OnEnable() {
    Init();
    Reset();
    if (PedestrianController* p = pedestrian.get()) {
        engine::Ref<PedestrianAttachment> self(this);
        detachHandler_ = p->onDetachDetachables->Add([self](glm::vec3 force, bool useForce) {
            if (self) self->OnDetach(force, useForce);
        });
    }
}

void PedestrianAttachment::OnDisable() {
    if (PedestrianController* p = pedestrian.get()) p->onDetachDetachables->Remove(detachHandler_);
}

void PedestrianAttachment::Reset() {
    if (engine::Transform* parent = homeParent_->get(); parent && transform().parent() != parent)
        transform().SetParent(parent, false);
    transform().SetLocalPosition(homePosition_);
    transform().SetLocalRotation(homeRotation_);
    if (engine::Rigidbody* rb = rBody_->get()) {
        rb->SetIsKinematic(true);
        rb->SetInterpolation(engine::Rigidbody::Interpolation::None);
        rb->SetDetectCollisions(false);
    }
    if (engine::BoxCollider* c = boxCollider_->get()) c->SetEnabled(false);
    bAttached = true;
}

void PedestrianAttachment::OnDetach(glm::vec3 force, bool) {
    if (!bAttached) return;
    engine::Rigidbody* rb = rBody_->get();
    // The body must be dynamic before AddForce, because a kinematic body ignores forces.
    if (rb) rb->SetIsKinematic(false);
    if (engine::BoxCollider* c = boxCollider_->get()) c->SetEnabled(true);
    if (rb) rb->AddForce(force);
    // Without a parent the item no longer follows the carrier's hand; Reset uses homeParent_ to
    // attach it again.
    transform().SetParent(nullptr);
    if (rb) {
        rb->SetDetectCollisions(true);
        rb->SetInterpolation(engine::Rigidbody::Interpolation::Interpolate);
    }
    bAttached = false;
}
