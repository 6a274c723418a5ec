/*
 * Drives a skid trail and a ground trail from the skate controller's events. Start switches both
 * trails off and subscribes; a skid-out ends the ground trail and begins a skid mark, which lasts
 * until the skater leaves the ground or stops moving. Two flags remember which trail is on, so
 * repeated events change nothing.
 */
#include "skater/WheelEffects.h"

#include "engine/core/GameObject.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/Fields.h"
#include "skater/Skater.h"

// Takes over the trail references only; the controller, handler ids and flags belong to the
// original's own subscriptions and are left out.
WheelEffects::WheelEffects(const WheelEffects& other)
    : Serializable(other), groundedTrail(other.groundedTrail), skidTrail(other.skidTrail) {}

void WheelEffects::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "groundedTrail", groundedTrail);
    engine::Field(v, "skidTrail", skidTrail);
}

void WheelEffects::Start() {
    const Skater* skater = gameObject().GetComponentInParent<Skater>(true);
    SkateController* m = skater ? skater->movement.get() : nullptr;
    if (!m) return;
    controller_ = m;
    // A trail shows only between its start and end.
    if (auto* t = skidTrail.get()) t->emitting = false;
    if (auto* t = groundedTrail.get()) t->emitting = false;
    skidHandler_ = m->onSkidOut.Add([this] { OnSkidOut(); });
    groundedHandler_ = m->onGrounded.Add([this](bool grounded, glm::vec3) { OnGrounded(grounded); });
    movementHandler_ = m->onMovement.Add([this](bool moving) { OnMovement(moving); });
}

// The handlers capture this object, so they must be removed before it goes. A null controller
// leaves nothing to remove them from.
void WheelEffects::OnDestroy() {
    SkateController* m = controller_.get();
    if (!m) return;
    m->onSkidOut.Remove(skidHandler_);
    m->onGrounded.Remove(groundedHandler_);
    m->onMovement.Remove(movementHandler_);
}

// The early return matters: clearing again during a skid would wipe the mark drawn so far. The
// flag is set even when there is no trail to switch on.
void WheelEffects::NewTrail(engine::TrailRenderer* trail, bool& emitting) {
    if (emitting) return;
    emitting = true;
    if (!trail) return;
    // A new mark starts where the wheel is, not joined to the last one.
    trail->Clear();
    trail->emitting = true;
}

void WheelEffects::EndTrail(engine::TrailRenderer* trail, bool& emitting) {
    if (!emitting) return;
    emitting = false;
    if (trail) trail->emitting = false;
}

void WheelEffects::OnSkidOut() {
    EndTrail(groundedTrail.get(), isGroundEmitting);
    NewTrail(skidTrail.get(), isSkidEmitting);
}

void WheelEffects::OnGrounded(bool grounded) {
    if (!grounded) EndTrail(skidTrail.get(), isSkidEmitting);
}

void WheelEffects::OnMovement(bool moving) {
    if (moving) return;
    EndTrail(groundedTrail.get(), isGroundEmitting);
    EndTrail(skidTrail.get(), isSkidEmitting);
}
