/*
 * Runs a bomb from drop to blast. OnEnable drops it at once for a ghost and otherwise waits for
 * Rider::onBecameRested. Drop places the bomb over the rider and starts Fuse, which drives
 * progression to 1 over duration_, calls Explode and, a fixed update later, End. `firing` keeps a
 * second bomb from starting meanwhile; it is cleared when the object is disabled, which End brings
 * about.
 */
#include "skater/BombBoost.h"

#include <array>

#include "core/MathTools.h"
#include "core/PhysicsTools.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "presentation/AudioManager.h"
#include "presentation/FXManager.h"
#include "presentation/ParticleFX.h"
#include "skater/Rider.h"
#include "world/traffic/Destructible.h"
#include "world/traffic/PedestrianController.h"

void BombBoost::VisitFields(engine::FieldVisitor& v) {
    CrashEffect::VisitFields(v);
    engine::Field(v, "force", force);
    engine::Field(v, "radius", radius);
    engine::Field(v, "propExplosionForce", propExplosionForce);
    engine::Field(v, "forceMask", forceMask);
    engine::Field(v, "debris", debris);
    engine::Field(v, "explosion", explosion);
}

void BombBoost::Awake() {
    engine::Transform* b = transform().Find("Bomb");
    bomb = b ? &b->gameObject() : nullptr;
    engine::Transform* fx = transform().Find("Bomb/Fuse/FX");
    fuseFX = fx ? &fx->gameObject() : nullptr;
    // Found here while it still hangs under the bomb; Fuse moves it out for the blast, and this
    // path would not find it then.
    engine::Transform* s = transform().Find("Bomb/Sound");
    sound = s ? s->gameObject().GetComponent<engine::AudioSource>() : nullptr;
}

void BombBoost::OnEnable() {
    // The registry's load wakes the effect once before any rider is given to it.
    if (!rider) return;
    // Initialize sets rider and isGhost before it switches the object on, so both are valid here.
    // For a ghost, Drop therefore runs before Initialize has set duration_, which is why Fuse
    // waits a frame first.
    if (isGhost) {
        Drop();
    } else {
        restedHandler_ = Rider::onBecameRested.Add([this] { Drop(); });
    }
}

void BombBoost::OnDisable() {
    firing = false;
    // Zero means not subscribed, as with a ghost or the registry's first wake.
    if (restedHandler_) Rider::onBecameRested.Remove(restedHandler_);
    restedHandler_ = 0;
}

void BombBoost::Drop() {
    // The rested event can come again while the fuse burns; without this a second Fuse would
    // advance the same progression.
    if (firing) return;
    engine::Transform* b = transform().Find("Bomb");
    bomb = b ? &b->gameObject() : nullptr;
    Rider* r = rider.get();
    // Leaves `firing` false, so a later rested event can still drop the bomb.
    if (!b || !r || !r->middleSpine) return;
    b->SetPosition(r->middleSpine->position() + dropOffset);
    b->gameObject().SetActive(true);
    if (auto* body = b->gameObject().GetComponent<engine::Rigidbody>()) {
        body->AddTorque(MathTools::RandomVector3() * 500.0f, engine::ForceMode::Impulse);
        // The bomb falls from rest, whatever speed an earlier drop left on it. Only linear
        // velocity is cleared, so the random spin stays.
        body->SetVelocity(glm::vec3(0.0f));
    }
    firing = true;
    // The fuse's progress is the bomb's own, from 0 whatever ran before.
    progression = 0.0f;
    StartRoutine(Fuse());
    // Ghosts are not reported, and an unset hook is skipped.
    if (!isGhost && AddCrashEffectToCurrent) AddCrashEffectToCurrent(Type::BombBoost, duration_);
}

engine::Routine BombBoost::Fuse() {
    if (auto* fx = fuseFX.get()) fx->SetActive(true);
    if (auto* s = sound.get()) s->Play();
    engine::Transform* fuse = bomb ? bomb->transform().Find("Fuse") : nullptr;
    // The first step waits a frame, so that an activation's own duration is in place by then.
    while (progression < 1.0f) {
        co_await engine::NextFrame();
        // With a duration of 2 s, a frame of 0.02 s adds 0.01. A duration of zero or less
        // completes the fuse in this one step.
        progression += duration_ > 0.0f ? engine::Time::deltaTime() / duration_ : 1.0f;
        // The fuse sinks into the bomb as it burns, from a height of 0.3 to 0.15; halfway it
        // stands at 0.225.
        if (fuse) fuse->SetLocalPosition(engine::Vec::Lerp({0.0f, 0.3f, 0.0f}, {0.0f, 0.15f, 0.0f}, progression));
    }
    if (auto* fx = fuseFX.get()) fx->SetActive(false);
    // The blast sound keeps playing while the bomb hides.
    if (auto* s = sound.get()) s->transform().SetParent(&transform(), true);
    Explode();
    // The effect's object stays on until the next fixed update, after the rider has been given its
    // speed.
    co_await engine::WaitForFixedUpdate();
    End();
}

void BombBoost::Explode() {
    engine::GameObject* b = bomb.get();
    if (!b) return;
    const glm::vec3 at = b->transform().position();
    Rider* r = rider.get();
    engine::Transform* spine = r ? r->middleSpine.get() : nullptr;
    if (AudioManager* audio = AudioManager::instance) {
        audio->PlaySoundEffect(AudioManager::SoundType::DistantExplosion, true, false, &b->transform());
        if (spine) audio->PlaySoundEffect(AudioManager::SoundType::PlayerScream, true, true, spine);
    }
    if (FXManager* fx = FXManager::instance) {
        if (explosion) fx->CreateFX(*explosion, at, glm::quat(1, 0, 0, 0));
        // The debris is turned along the throw, while the explosion keeps its unrotated pose.
        if (debris) fx->CreateFX(*debris, at, engine::Quat::LookRotation(forceDirection));
    }
    // Only the throw is withheld from a ghost; its sounds, effects and push on the surroundings
    // still happen.
    if (!isGhost && spine)
        if (auto* body = spine->gameObject().GetComponent<engine::Rigidbody>())
        {
            PhysicsTools::SetLimbState(*body, false, forceDirection * force, true, true);
            // forceDirection is not normalised: the default has a length of about 1.17, so a force
            // of 10 gives (0, 6, 10), some 11.7 m/s.
            body->SetVelocity(forceDirection * force);
        }
    // The blast breaks destructibles and knocks pedestrians within `radius` on `forceMask`.
    std::array<engine::Collider*, 64> near{};
    // The array's size caps the blast at 64 colliders, triggers included.
    const int count = engine::Physics::OverlapSphereNonAlloc(at, radius, near, forceMask,
                                                             engine::QueryTriggerInteraction::Collide);
    for (int i = 0; i < count; ++i) {
        engine::Collider* c = near[static_cast<std::size_t>(i)];
        if (!c) continue;
        // Points from the bomb to the collider and is as long as their distance times the scale: 3
        // m at a scale of 2 gives 6.
        const glm::vec3 push = (c->transform().position() - at) * propExplosionForce;
        // The component is sought up the parents, as the collider may sit on a child. An active
        // destructible goes first, so an object with both is broken and not hit.
        if (auto* d = c->gameObject().GetComponentInParent<Destructible>(); d && d->gameObject().activeSelf())
            d->Destruct(push);
        else if (auto* p = c->gameObject().GetComponentInParent<PedestrianController>(); p && p->gameObject().activeSelf())
            p->Hit(push, false);
    }
    // Hides only the bomb, and last, since its transform placed the sounds and effects; the
    // effect's own object stays active for the rest of Fuse.
    b->SetActive(false);
}

// Puts the sound back under the bomb, keeping its world pose, so that it travels with the next
// drop. Also lowers the shared flag that _Activate raised.
void BombBoost::End() {
    if (auto* s = sound.get())
        if (bomb) s->transform().SetParent(&bomb->transform(), true);
    gameObject().SetActive(false);
    active = false;
}

void BombBoost::CancelEffect() {
    // Fuse switches this off itself only when it burns to its end, which a cancelled one does not.
    if (auto* fx = fuseFX.get()) fx->SetActive(false);
    End();
}
