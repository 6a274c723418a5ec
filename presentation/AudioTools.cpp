/*
 * Small stateless helpers that turn away a missing channel or clip before touching the source, so
 * callers can pass empty slots without checking.
 */
#include "presentation/AudioTools.h"

#include "engine/math/Random.h"

void AudioTools::Loop(engine::AudioSource* channel, std::shared_ptr<engine::AudioClip> clip, bool play) {
    if (channel == nullptr || !clip) return;
    channel->SetClip(std::move(clip));
    channel->SetLoop(true);
    if (play) channel->Play();
}

void AudioTools::Play(engine::AudioSource* channel, std::shared_ptr<engine::AudioClip> clip) {
    if (channel == nullptr || !clip) return;
    channel->PlayOneShot(std::move(clip));
}

void AudioTools::Play(engine::AudioSource* channel, const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    if (clips.empty()) return;
    // A null entry can be drawn; the single-clip form then plays nothing.
    Play(channel, clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))]);
}
