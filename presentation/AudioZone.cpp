/*
 * Keeps a looping sound running and changes only its volume, so entering the zone again does not
 * restart it. SetClip starts the loop silent, and Step then eases the volume each frame according
 * to the trigger.
 */
#include "presentation/AudioZone.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "world/traffic/TriggerZone.h"

void AudioZone::Awake() {
    audioSource = gameObject().GetComponent<engine::AudioSource>();
    trigger = gameObject().GetComponent<TriggerZone>();
}

void AudioZone::SetClip(std::shared_ptr<engine::AudioClip> clip) {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    // Noted before the move below, which can leave clip empty.
    const bool present = clip != nullptr;
    source->SetClip(std::move(clip));
    if (!present) return;
    source->SetLoop(true);
    source->SetVolume(0.0f);
    source->Play();
}

void AudioZone::Step(float dt) {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    const bool occupied = trigger && trigger->isOccupied();
    // With dt 0.02 an occupied zone closes a tenth of the gap to 1 (0, 0.1, 0.19), an empty one a
    // fiftieth of the gap to 0.
    const float t = occupied ? dt * 5.0f : dt;
    source->SetVolume(engine::Mathf::Lerp(source->volume(), occupied ? 1.0f : 0.0f, t));
}

void AudioZone::Update() { Step(engine::Time::deltaTime()); }
