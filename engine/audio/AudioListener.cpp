/*
 * Keeps the enabled listeners in order, so that the last is the active one and, when it goes, the
 * one enabled before it takes over. Volume and pause belong to no single listener.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<AudioListener*> listening; // in the order they were enabled
float masterVolume = 1.0f;
bool paused = false;
} // namespace

AudioListener* AudioListener::active() { return listening.empty() ? nullptr : listening.back(); }
float AudioListener::volume() { return masterVolume; }
// Written as a comparison so that NaN, like a negative value, becomes 0.
void AudioListener::SetVolume(float v) { masterVolume = v > 0.0f ? v : 0.0f; }
bool AudioListener::pause() { return paused; }
void AudioListener::SetPause(bool p) { paused = p; }
void AudioListener::ResetGlobals() {
    masterVolume = 1.0f;
    paused = false;
}

// Keeps a destroyed listener from staying in the list as a dangling pointer; erasing one that is
// absent does nothing.
AudioListener::~AudioListener() { std::erase(listening, this); }

void AudioListener::OnEnable() {
    // Keeps a single entry per listener and moves one that is enabled again to the end.
    std::erase(listening, this);
    listening.push_back(this);
}

void AudioListener::OnDisable() { std::erase(listening, this); }

} // namespace engine
