/*
 * Fastens a thruster to the rider's middle spine and, while the effect runs, pushes that body
 * along a blend of directions. `SetupEffect` must run first, with the rider set: it attaches the
 * pack and gathers the body, emitters and flares that `UpdateEffect` and `End` use. Each update
 * steers by height above ground and place on the street, and the one that finds the progress
 * complete calls `End`, which also serves a cancel.
 */
#include "skater/RocketPack.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LensFlare.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Fields.h"
#include "skater/Rider.h"
#include "skater/SkaterStreet.h"

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};
}  // namespace

void RocketPack::VisitFields(engine::FieldVisitor& v) {
    CrashEffect::VisitFields(v);
    engine::Field(v, "rocketForce", rocketForce);
    engine::Field(v, "ascendInfluence", ascendInfluence);
    engine::Field(v, "centerOnTrackInfluence", centerOnTrackInfluence);
    engine::Field(v, "progressForwardInfluence", progressForwardInfluence);
    engine::Field(v, "thrustCurve", thrustCurve);
    engine::Field(v, "maxSpeed", maxSpeed);
    engine::Field(v, "maxHeight", maxHeight);
}

void RocketPack::Awake() {
    sound = gameObject().GetComponent<engine::AudioSource>();
}

void RocketPack::SetupEffect() {
    Rider* r = rider.get();
    engine::Transform* spine = r->middleSpine.get();
    backRB = spine ? spine->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
    // Without a middle spine the pack stays where it is and `backRB` is null, so effects and
    // progress run but nothing is pushed.
    if (spine) {
        transform().SetParent(spine, true);
        transform().SetPositionAndRotation(spine->position(), spine->rotation());
    }
    emitters = gameObject().GetComponentsInChildren<engine::ParticleSystem>(true);
    flares = gameObject().GetComponentsInChildren<engine::LensFlare>(true);
    for (engine::ParticleSystem* e : emitters) e->Play();
    for (engine::LensFlare* f : flares) f->SetEnabled(true);
    if (auto* s = sound.get()) s->Play();
}

void RocketPack::UpdateEffect() {
    ProgressByTime();
    // A ghost's pack skips the push but still progresses and ends.
    if (!isGhost)
        if (engine::Rigidbody* back = backRB.get()) {
            const glm::vec3 position = transform().position();
            // Stays 0 when the ray finds no ground, which gives full lift.
            float h = 0.0f;
            if (engine::RaycastHit ground; engine::Physics::Raycast(position, -kUp, ground, engine::Physics::kInfinity, GroundRayMask())) h = ground.distance;
            // Full lift on the ground, a push down from `maxHeight`.
            const glm::vec3 ascend = kUp * ascendInfluence * engine::Mathf::Lerp(1.0f, -0.5f, h / maxHeight);
            const glm::vec3 centring = SkaterStreet::TowardsPath(position) * centerOnTrackInfluence;
            const glm::vec3 forward = kForward * progressForwardInfluence;
            // The pack's own up counts with weight 1 beside the influences. Normalising makes them
            // set only the direction; the strength comes from `rocketForce` and the curve.
            const glm::vec3 dir = glm::normalize(transform().up() + ascend + centring + forward);
            back->AddForce(dir * rocketForce * thrustCurve.Evaluate(progression), engine::ForceMode::Acceleration);
            const glm::vec3 v = back->velocity();
            const float speed = glm::length(v);
            // Scales the whole velocity and keeps its direction: 50 m/s with a limit of 40 becomes
            // 40 the same way.
            if (speed > maxSpeed) back->SetVelocity(v / speed * maxSpeed);
        }
    if (progression >= 1.0f) End();
}

void RocketPack::End() {
    for (engine::ParticleSystem* e : emitters) e->Stop();
    for (engine::LensFlare* f : flares) f->SetEnabled(false);
    if (auto* s = sound.get()) s->Stop();
    // Detached in place before it is switched off, so the pack does not remain a child of the
    // rider's spine.
    transform().SetParent(nullptr, true);
    gameObject().SetActive(false);
    active = false;
}
