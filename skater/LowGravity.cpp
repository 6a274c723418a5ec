/*
 * Floats the rider's ragdoll by accelerating its limbs alike each frame. `SetupEffect` gathers the
 * limbs, hangs this object on the spine so that its position follows the body, and starts the
 * sound; `UpdateEffect` measures the height from there and applies the forces until the progress
 * reaches 1; `End` undoes the setup. A ghost gets the attachment, sound and timing but no physics
 * changes.
 */
#include "skater/LowGravity.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "skater/Rider.h"
#include "skater/SkaterStreet.h"

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};
}  // namespace

void LowGravity::VisitFields(engine::FieldVisitor& v) {
    CrashEffect::VisitFields(v);
    engine::Field(v, "liftCurve", liftCurve);
    engine::Field(v, "liftForce", liftForce);
    engine::Field(v, "maxHeight", maxHeight);
    engine::Field(v, "heightDampTime", heightDampTime);
    engine::Field(v, "pushForce", pushForce);
    engine::Field(v, "centerForce", centerForce);
}

void LowGravity::Awake() {
    source = gameObject().GetComponent<engine::AudioSource>();
}

void LowGravity::SetupEffect() {
    Rider* r = rider.get();
    // Collected at every activation: the rider may have been rebuilt since the last one.
    ragdollLimbs = r->gameObject().GetComponentsInChildren<engine::Rigidbody>(true);
    if (engine::Transform* spine = r->middleSpine.get()) {
        transform().SetParent(spine, false);
        transform().SetLocalPosition(glm::vec3(0.0f));
    }
    if (auto* s = source.get()) s->Play();
    // The added angular drag damps the limbs' tumbling while they float; `End` sets it to 0.
    if (!isGhost)
        for (engine::Rigidbody* limb : ragdollLimbs) limb->SetAngularDrag(5.0f);
}

void LowGravity::UpdateEffect() {
    ProgressByTime();
    if (!isGhost) {
        const glm::vec3 position = transform().position();
        // A ray that misses keeps the last ground point.
        if (engine::RaycastHit fresh; engine::Physics::Raycast(position, -kUp, fresh, engine::Physics::kInfinity, GroundRayMask())) hit = fresh;
        const float targetHeight = glm::distance(position, hit.point);
        // Smoothing keeps the lift from jumping when the ground below changes height suddenly.
        heightValue = engine::Mathf::SmoothDamp(heightValue, targetHeight, heightVelocity, heightDampTime,
                                                engine::Mathf::Infinity, engine::Time::deltaTime());
        // The lift fades linearly: with `maxHeight` 1, a height of 0.25 leaves three quarters of
        // `liftForce`. Above `maxHeight` it is 0, never a downward pull.
        const glm::vec3 lift = kUp * liftForce * std::max(0.0f, 1.0f - heightValue / maxHeight);
        const glm::vec3 push = kForward * pushForce;
        const glm::vec3 centring = SkaterStreet::TowardsPath(position) * centerForce;
        const glm::vec3 total = (lift + push + centring) * liftCurve.Evaluate(progression);
        // Acceleration mode ignores mass, so light and heavy limbs rise together.
        for (engine::Rigidbody* limb : ragdollLimbs) limb->AddForce(total, engine::ForceMode::Acceleration);
    }
    if (progression >= 1.0f) End();
}

void LowGravity::End() {
    if (!isGhost)
        for (engine::Rigidbody* limb : ragdollLimbs) limb->SetAngularDrag(0.0f);
    if (auto* s = source.get()) s->Stop();
    // Detached with its world pose kept, so the object no longer depends on the rider's skeleton.
    transform().SetParent(nullptr, true);
    gameObject().SetActive(false);
    active = false;
}
