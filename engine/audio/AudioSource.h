#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Cloneable.h"

namespace engine {

class AudioSystem;
class FieldVisitor;

/// Plays a clip at its object. The engine keeps the play state and the time itself: a playing
/// source advances by the frame's unscaled time × pitch at the end of each frame (after
/// LateUpdate) while an `AudioSystem` lives, whatever the backend, so the null backend of
/// headless runs and the device agree on what plays when.
///
/// 2-D/3-D: `spatialBlend` 0 is heard the same everywhere, 1 is placed at the object and fades
/// with distance as minDistance / distance, between `minDistance` (full volume) and
/// `maxDistance` (no further fall-off).
class AudioSource final : public Cloneable<AudioSource> {
public:
    AudioSource();
    /// Copies the settings (clip, volume, ...), never what plays.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    [[nodiscard]] const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// Another clip stops the main sound and rewinds to 0 (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);

    /// 0 to 1.
    [[nodiscard]] float volume() const { return volume_; }
    void SetVolume(float volume);
    /// Playback rate, 0 to 3; 0 holds the sound (no reverse playback).
    [[nodiscard]] float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    [[nodiscard]] bool loop() const { return loop_; }
    void SetLoop(bool loop);
    /// Starts playing whenever the source becomes active and enabled (default true).
    [[nodiscard]] bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    /// 0 (2-D) to 1 (3-D).
    [[nodiscard]] float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    /// World units; default 1 and 500.
    [[nodiscard]] float minDistance() const { return minDistance_; }
    void SetMinDistance(float distance);
    [[nodiscard]] float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float distance);

    /// Seconds into the clip of the main sound; 0 without a clip.
    [[nodiscard]] float time() const { return static_cast<float>(position_); }
    /// Seeks, clamped to [0, clip length). A seek before `Play` sets where it starts.
    void SetTime(float seconds);

    /// Plays the clip: resumes a paused source; restarts a playing one from 0 unless it was
    /// seeked since it started, then from there; otherwise starts at `time`. Does nothing
    /// without a clip or while the source is not active and enabled.
    void Play();
    /// Stops the main sound and the one-shots; rewinds to 0.
    void Stop();
    /// Holds the main sound and the one-shots playing now where they are; `Play` or `UnPause`
    /// goes on. A one-shot started while paused plays.
    void Pause();
    void UnPause();
    /// Plays `clip` once over whatever the source plays, with the source's settings and
    /// `volumeScale` × volume. Does nothing without a clip or while not active and enabled.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    /// The main sound or a one-shot plays (a paused source does not).
    [[nodiscard]] bool isPlaying() const;
    /// The gain heard at the last audio step: volume × listener volume × distance fall-off
    /// (blended by `spatialBlend`); 0 while nothing plays.
    [[nodiscard]] float audibleVolume() const { return audible_; }

    /// The fields content files set: "clip" (a resource path), "volume", "pitch", "loop",
    /// "playOnAwake", "spatialBlend", "minDistance", "maxDistance".
    void VisitFields(FieldVisitor& visitor);

    /// The 3-D fall-off at `distance`: 1 up to `minDistance`, then minDistance / distance, held
    /// from `maxDistance` on.
    [[nodiscard]] static float DistanceGain(float distance, float minDistance, float maxDistance);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    struct Sound {
        std::shared_ptr<AudioClip> clip;
        double position = 0.0;
        float volumeScale = 1.0f;
        AudioBackend::Voice voice = 0;
        bool paused = false;
    };
    /// Every source that exists, for the audio system's step.
    static std::vector<AudioSource*>& Registry();
    /// Advances by `seconds` × pitch unless held, and tells the backend how every voice sounds.
    void Step(AudioBackend& backend, double seconds);
    /// Forgets every voice (the backend is going away).
    void DropVoices();
    [[nodiscard]] AudioBackend::Voice StartVoice(const std::shared_ptr<AudioClip>& clip, double offset, bool loop,
                                                 float volumeScale, bool paused);
    static void StopVoice(AudioBackend::Voice& voice);
    /// How a voice of this source sounds now, heard by the active listener.
    [[nodiscard]] VoiceState Mix(float volumeScale, bool paused);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f, pitch_ = 1.0f, spatialBlend_ = 0.0f, minDistance_ = 1.0f, maxDistance_ = 500.0f;
    bool loop_ = false, playOnAwake_ = true;

    double position_ = 0.0;
    AudioBackend::Voice voice_ = 0;
    bool playing_ = false, paused_ = false, seeked_ = false;
    std::vector<Sound> oneShots_;
    float audible_ = 0.0f;
};

} // namespace engine
