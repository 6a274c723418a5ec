/*
 * Plays the object's audio source at each collision, with a random pitch and a volume that grows
 * with impact speed; without a source, collisions stay silent.
 */
#include "skater/CollisionSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "engine/resources/Fields.h"

void CollisionSound::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "lowPitchRange", lowPitchRange);
    engine::Field(v, "highPitchRange", highPitchRange);
    engine::Field(v, "velToVol", velToVol);
    engine::Field(v, "impactFXMag", impactFXMag);
}

void CollisionSound::Awake() {
    source = gameObject().GetComponent<engine::AudioSource>();
}

void CollisionSound::OnCollisionEnter(const engine::Collision& collision) {
    engine::AudioSource* s = source.get();
    if (!s) return;
    s->SetPitch(engine::Random::Range(lowPitchRange, highPitchRange));
    // At the default velToVol of 0.2, an impact of 3 m/s gives a volume of 0.6.
    s->SetVolume(glm::length(collision.relativeVelocity) * velToVol);
    s->Play();
}
