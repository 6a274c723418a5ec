/*
 * Builds a ring of audio sources and hands them out in turn. Play works on the slot at nextIndex_,
 * sets its source up for the new sound and moves the turn on, whether the sound starts or is
 * dropped. The slot keeps the requested pitch and time-scale choice so that Update can work out
 * the live pitch again each frame. Awake has to run first, since it fills the ring and publishes
 * the shared instance.
 */
#include "presentation/AudioSourcePool.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace {

engine::AudioSource* MakeSource(engine::Transform& pool, int index) {
    engine::GameObject* go = engine::GameObject::Create("Source_" + std::to_string(index));
    go->transform().SetParent(&pool, false);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(1.0f);
    return source;
}

}  // namespace

void AudioSourcePool::Awake() {
    instance = this;
    if (numSources < 1) numSources = 1;
    sources_.resize(static_cast<std::size_t>(numSources));
    for (int i = 0; i < numSources; ++i) sources_[static_cast<std::size_t>(i)].source = MakeSource(transform(), i);
}

void AudioSourcePool::OnDestroy() {
    // A pool created later may have taken over instance; the check leaves that one in place.
    if (instance == this) instance = nullptr;
}

engine::AudioSource& AudioSourcePool::SourceAt(int index) {
    AudioSourcePoolObject& slot = sources_[static_cast<std::size_t>(index)];
    if (!slot.source) slot.source = MakeSource(transform(), index);
    return *slot.source;
}

void AudioSourcePool::Play(std::shared_ptr<engine::AudioClip> clip, float volume, float pitch, bool spatial3D,
                           bool attach, engine::Transform* parentSource, bool timeScale, bool important,
                           float minDistance, float maxDistance) {
    // With no slots there is nothing to index, and Advance would take a remainder by zero.
    if (sources_.empty()) return;
    AudioSourcePoolObject& slot = sources_[static_cast<std::size_t>(nextIndex_)];
    engine::AudioSource& source = SourceAt(nextIndex_);
    // The flag counts only while its sound still plays, so a finished important sound gives up its
    // slot without the flag being cleared.
    if (source.isPlaying() && slot.important) {
        Advance();
        return;
    }
    source.Stop();
    slot.important = important;

    engine::Transform& at = source.transform();
    if (spatial3D) {
        source.SetSpatialBlend(1.0f);
        source.SetMinDistance(minDistance);
        source.SetMaxDistance(maxDistance);
        if (attach && parentSource != nullptr) {
            at.SetParent(parentSource, false);
            at.SetLocalPosition(glm::vec3(0.0f));
        } else {
            // An earlier attached sound may have left this source under another object, so it
            // returns to the pool before it is placed.
            at.SetParent(&transform(), true);
            if (parentSource != nullptr) at.SetPosition(parentSource->position());
        }
    } else {
        source.SetSpatialBlend(0.0f);
        source.SetMinDistance(15.0f);
        at.SetPosition(glm::vec3(0.0f));
    }

    source.SetClip(std::move(clip));
    source.SetVolume(volume);
    slot.volume = volume;
    slot.timeScale = timeScale;
    slot.pitch = pitch;
    // Scaled here as well as in Update, so the first moment is already right: pitch 1.2 at time
    // scale 0.5 starts at 0.6.
    source.SetPitch(timeScale ? pitch * engine::Time::timeScale() : pitch);
    source.Play();
    Advance();
}

void AudioSourcePool::Update() {
    for (AudioSourcePoolObject& slot : sources_) {
        engine::AudioSource* source = slot.source.get();
        if (source == nullptr) continue;
        if (!source->isPlaying())
            source->SetPitch(1.0f);
        else if (slot.timeScale)
            source->SetPitch(slot.pitch * engine::Time::timeScale());
    }
}
