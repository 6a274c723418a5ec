/*
 * Moves its object between two points, picking the target once in OnInit: a rectangle first, then
 * a rigid body, else the plain transform.
 */
#include "ui/TweenPosition.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Fields.h"

void TweenPosition::VisitFields(engine::FieldVisitor& v) {
    BaseTween::VisitFields(v);
    engine::Field(v, "from", from);
    engine::Field(v, "to", to);
    engine::Field(v, "toIsOffset", toIsOffset);
}

void TweenPosition::OnInit() {
    rectForm = gameObject().GetComponent<engine::RectTransform>();
    rBody = gameObject().GetComponent<engine::Rigidbody>();
    // The manager files a tween by its updateType when Play is called, so this switch affects only
    // later registrations.
    if (rBody) updateType = UpdateType::PhysicsStep;
}

void TweenPosition::Apply(float value) {
    // With from 1 and to 2 on an axis, a value of 0.5 gives 2 as an offset and 1.5 otherwise.
    const glm::vec3 target = toIsOffset ? from + to : to;
    const glm::vec3 p = from + (target - from) * value;
    if (engine::RectTransform* rect = rectForm.get()) {
        rect->SetAnchoredPosition({p.x, p.y});
        if (rect->localZ() != p.z) rect->SetLocalZ(p.z);
    } else if (engine::Rigidbody* body = rBody.get()) {
        engine::Transform* parent = transform().parent();
        // MovePosition takes a world position, while from and to are relative to the parent.
        body->MovePosition(parent ? parent->TransformPoint(p) : p);
    } else {
        transform().SetLocalPosition(p);
    }
}
