/*
 * Keeps the play state and time of one main sound and a list of one-shots, and mirrors them to
 * backend voices. Play, Stop and the like change the state and start or stop voices at once; Step
 * then moves the positions on, loops or ends sounds and sends each live voice its new mix. A voice
 * of 0 means the backend plays nothing for that sound, yet its time still runs, so play state does
 * not depend on a device. Sources enter a shared registry when constructed and leave it when
 * destroyed.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"

namespace engine {

namespace {
// A sound has ended once fewer than half a sample frame of it is left.
bool AtEnd(double position, const AudioClip& clip) { return position >= clip.length() - 0.5 / clip.frequency(); }
} // namespace

std::vector<AudioSource*>& AudioSource::Registry() {
    // Never destroyed: sources held by statics (cached templates) unregister during exit,
    // after a function-local vector would already be gone.
    static auto* all = new std::vector<AudioSource*>;
    return *all;
}

AudioSource::AudioSource() { Registry().push_back(this); }

// Copies the clip and settings but neither play state nor voices: with a shared voice handle, one
// source could stop the other's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other), clip_(other.clip_), volume_(other.volume_), pitch_(other.pitch_),
      spatialBlend_(other.spatialBlend_), minDistance_(other.minDistance_), maxDistance_(other.maxDistance_),
      loop_(other.loop_), playOnAwake_(other.playOnAwake_) {
    Registry().push_back(this);
}

AudioSource::~AudioSource() {
    StopVoice(voice_);
    for (Sound& s : oneShots_) StopVoice(s.voice);
    std::erase(Registry(), this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves a running sound alone; another clip stops it, since the
    // position is a time in the old one.
    if (clip == clip_) return;
    StopVoice(voice_);
    playing_ = paused_ = seeked_ = false;
    position_ = 0.0;
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
// With no negative pitch the position never runs backwards; 0 holds it in place.
void AudioSource::SetPitch(float p) { pitch_ = std::clamp(p, 0.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = std::clamp(b, 0.0f, 1.0f); }
void AudioSource::SetMinDistance(float d) { minDistance_ = std::max(0.0f, d); }
void AudioSource::SetMaxDistance(float d) { maxDistance_ = std::max(0.0f, d); }

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    // A voice already playing has to be told; otherwise the new value takes effect when the next
    // voice starts.
    if (voice_ && AudioSystem::Current()) AudioSystem::Current()->backend().SetLoop(voice_, loop);
}

void AudioSource::SetTime(float seconds) {
    if (!clip_) return;
    const double length = clip_->length();
    // Stops one frame short of the end, outside AtEnd's half frame: for 1 s at 8000 Hz the limit
    // is 0.999875 and AtEnd begins at 0.9999375. The inner max keeps the clamp bounds in order for
    // an empty clip.
    position_ = std::clamp(static_cast<double>(seconds), 0.0, std::max(0.0, length - 1.0 / clip_->frequency()));
    // Makes the next Play begin here instead of at 0.
    seeked_ = true;
    if (playing_) {
        // The backend takes an offset only in Start, so a seek replaces the voice.
        StopVoice(voice_);
        voice_ = StartVoice(clip_, position_, loop_, 1.0f, paused_);
    }
}

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    // Playing a running sound again restarts it; a paused one resumes where it was, and one moved
    // by SetTime begins at the chosen time.
    if (playing_ && !paused_ && !seeked_) position_ = 0.0;
    StopVoice(voice_);
    playing_ = true;
    paused_ = false;
    seeked_ = false;
    for (Sound& s : oneShots_) s.paused = false;
    voice_ = StartVoice(clip_, position_, loop_, 1.0f, paused_);
}

void AudioSource::Stop() {
    StopVoice(voice_);
    for (Sound& s : oneShots_) StopVoice(s.voice);
    oneShots_.clear();
    playing_ = paused_ = seeked_ = false;
    position_ = 0.0;
    audible_ = 0.0f;
}

void AudioSource::Pause() {
    // A source with no main sound playing does not become paused. playing_ stays true meanwhile,
    // and the voices hear of the pause in the next Step.
    paused_ = playing_;
    for (Sound& s : oneShots_) s.paused = true;
}

void AudioSource::UnPause() {
    paused_ = false;
    for (Sound& s : oneShots_) s.paused = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    // A one-shot holds its own clip and never loops, so SetClip and SetLoop do not affect it. Its
    // scale has no upper limit.
    Sound s{clip, 0.0, std::max(0.0f, volumeScale), 0, false};
    s.voice = StartVoice(clip, 0.0, false, s.volumeScale, false);
    oneShots_.push_back(std::move(s));
}

bool AudioSource::isPlaying() const {
    return (playing_ && !paused_) || std::any_of(oneShots_.begin(), oneShots_.end(), [](const Sound& s) { return !s.paused; });
}

// Gain falls as minDistance / distance: with a range of 1 to 10, distance 4 gives 0.25, 0.5 gives
// 1, and 20 is held at 10 and gives 0.1 rather than silence. The 1e-4 floor avoids dividing by
// zero, and the inner max keeps the range valid when maxDistance is below minDistance.
float AudioSource::DistanceGain(float distance, float minDistance, float maxDistance) {
    const float lo = std::max(minDistance, 1e-4f);
    const float d = std::clamp(distance, lo, std::max(lo, maxDistance));
    return lo / d;
}

void AudioSource::VisitFields(FieldVisitor& v) {
    Field(v, "clip", clip_);
    Field(v, "volume", volume_);
    Field(v, "pitch", pitch_);
    Field(v, "loop", loop_);
    Field(v, "playOnAwake", playOnAwake_);
    Field(v, "spatialBlend", spatialBlend_);
    Field(v, "minDistance", minDistance_);
    Field(v, "maxDistance", maxDistance_);
    // Keep what was read inside the ranges the setters keep.
    SetVolume(volume_);
    SetPitch(pitch_);
    SetSpatialBlend(spatialBlend_);
    SetMinDistance(minDistance_);
    SetMaxDistance(maxDistance_);
}

void AudioSource::OnEnable() {
    // Applies on each enable, and since OnDisable stops everything, a source switched off and on
    // starts from the beginning.
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

VoiceState AudioSource::Mix(float volumeScale, bool paused) {
    VoiceState state;
    float spatial = 1.0f;
    if (spatialBlend_ > 0.0f) {
        // With no active listener, sounds are heard from the origin, unrotated.
        glm::vec3 listenerPos(0.0f);
        glm::quat listenerRot(1.0f, 0.0f, 0.0f, 0.0f);
        if (AudioListener* l = AudioListener::active()) {
            listenerPos = l->transform().position();
            listenerRot = l->transform().rotation();
        }
        const glm::vec3 offset = transform().position() - listenerPos;
        const float distance = glm::length(offset);
        // Blends between full gain and distance gain: a distance gain of 0.25 at blend 0.5 gives 1
        // - 0.75 * 0.5 = 0.625.
        spatial = 1.0f + (DistanceGain(distance, minDistance_, maxDistance_) - 1.0f) * spatialBlend_;
        // The inverse rotation turns the world offset into the listener's axes, and the result's
        // length equals the blend. At the listener's own position the direction stays zero, which
        // avoids dividing by zero.
        if (distance > 1e-6f) state.direction = glm::inverse(listenerRot) * (offset / distance) * spatialBlend_;
    }
    state.gain = volume_ * volumeScale * AudioListener::volume() * spatial;
    state.pitch = pitch_;
    state.paused = paused || AudioListener::pause();
    return state;
}

// Answers 0 when there is no audio system; callers keep their play state regardless.
AudioBackend::Voice AudioSource::StartVoice(const std::shared_ptr<AudioClip>& clip, double offset, bool loop,
                                            float volumeScale, bool paused) {
    AudioSystem* system = AudioSystem::Current();
    return system ? system->backend().Start(clip, offset, loop, Mix(volumeScale, paused)) : 0;
}

// Clears the caller's handle through the reference, so stopping twice is harmless.
void AudioSource::StopVoice(AudioBackend::Voice& voice) {
    if (voice && AudioSystem::Current()) AudioSystem::Current()->backend().Stop(voice);
    voice = 0;
}

// Forgets the handles without calling the backend; the sounds keep their state and run on
// silently.
void AudioSource::DropVoices() {
    voice_ = 0;
    for (Sound& s : oneShots_) s.voice = 0;
}

void AudioSource::Step(AudioBackend& backend, double seconds) {
    if (!playing_ && oneShots_.empty()) {
        audible_ = 0.0f;
        return;
    }
    // One mix at scale 1 serves the main sound and the one-shots, whose own scale is multiplied in
    // below.
    const VoiceState mix = Mix(1.0f, false);
    // Clip time moves at the playback rate: 0.5 s at pitch 2 advances by 1 s, and a pause of the
    // sound or the listener by 0.
    auto advance = [&](bool paused) { return paused || mix.paused ? 0.0 : seconds * pitch_; };
    if (playing_) {
        position_ += advance(paused_);
        if (AtEnd(position_, *clip_)) {
            const double length = clip_->length();
            // A looping clip of length 0 ends like any other, which keeps fmod from dividing by
            // zero.
            if (loop_ && length > 0.0) {
                // Keeps the overshoot, so a long step does not shift the loop: 2.25 s in a 1 s
                // clip becomes 0.25.
                position_ = std::fmod(position_, length);
                // The remainder can itself fall in the last half frame, which counts as the end,
                // so it goes to the start.
                if (AtEnd(position_, *clip_)) position_ = 0.0;
            } else {
                StopVoice(voice_);
                playing_ = paused_ = seeked_ = false;
                position_ = 0.0;
            }
        }
        if (voice_) {
            VoiceState v = mix;
            v.paused = mix.paused || paused_;
            backend.Update(voice_, v);
        }
    }
    for (Sound& s : oneShots_) {
        s.position += advance(s.paused);
        // Only the voice is stopped here; erasing the entry would invalidate the loop, so that
        // waits for the same AtEnd test below.
        if (AtEnd(s.position, *s.clip)) StopVoice(s.voice);
        else if (s.voice) {
            VoiceState v = mix;
            v.gain *= s.volumeScale;
            v.paused = mix.paused || s.paused;
            backend.Update(s.voice, v);
        }
    }
    std::erase_if(oneShots_, [&](const Sound& s) { return AtEnd(s.position, *s.clip); });
    // Evaluated after the removals, so it drops to 0 in the very step in which the last sound
    // ends.
    audible_ = (playing_ || !oneShots_.empty()) ? mix.gain : 0.0f;
}

} // namespace engine
