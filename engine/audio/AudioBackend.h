#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

/// How one playing sound should sound now. The engine works it out; the backend only follows.
struct VoiceState {
    /// Linear gain with the source's volume, the listener's volume and distance already applied.
    float gain = 1.0f;
    /// Playback rate; 0 holds the sound where it is.
    float pitch = 1.0f;
    /// Direction from the listener in the listener's axes (x right, y up, z forward), of length
    /// up to 1: 0 for a sound heard from everywhere (2-D), 1 for a fully placed one.
    glm::vec3 direction{0.0f};
    /// Held by a source or listener pause.
    bool paused = false;
};

/// The device behind the audio sources. The engine keeps each sound's play state and time (so a
/// run behaves the same with and without sound); a backend starts, steers and stops voices.
class AudioBackend {
public:
    /// A playing sound; 0 is "none" (a backend out of voices answers 0 and stays silent).
    using Voice = std::uint32_t;

    virtual ~AudioBackend() = default;
    [[nodiscard]] virtual std::string_view name() const = 0;
    /// Starts `clip` `offset` seconds in.
    [[nodiscard]] virtual Voice Start(const std::shared_ptr<const AudioClip>& clip, double offset, bool loop,
                                      const VoiceState& state) = 0;
    virtual void Update(Voice voice, const VoiceState& state) = 0;
    virtual void SetLoop(Voice voice, bool loop) = 0;
    virtual void Stop(Voice voice) = 0;
    /// After every voice of a frame was updated: free what nothing plays any more.
    virtual void EndFrame() {}
};

} // namespace engine
