#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Engine;

/// Owns the audio backend and runs the sources' clock. At most one exists at a time. Created
/// while an engine exists, it steps every source at the end of each frame (the Render phase,
/// after LateUpdate) by the frame's unscaled time; without an audio system sources keep their
/// play state but their time stands still.
class AudioSystem {
public:
    /// `backend` is "null" (silent) or "openal". OpenAL without a device, or one that does not
    /// start, falls back to "null" without an error. Throws std::invalid_argument for another
    /// name, and std::logic_error when another audio system exists. Resets the listener's
    /// volume to 1 and its pause to false.
    explicit AudioSystem(std::string_view backend = "null");
    /// Takes a backend of the caller's (tests).
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The living audio system, or null.
    [[nodiscard]] static AudioSystem* Current();

    [[nodiscard]] AudioBackend& backend() { return *backend_; }
    /// "null" or "openal": what was asked for, or "null" after a fallback.
    [[nodiscard]] std::string_view backendName() const { return backend_->name(); }

    /// Advances every source by `unscaledSeconds` and updates the backend. The engine hook calls
    /// it once per frame.
    void Step(double unscaledSeconds);

private:
    void Attach();

    std::unique_ptr<AudioBackend> backend_;
    Engine* engine_ = nullptr;
    int hook_ = 0;
    double lastTime_ = 0.0;
};

} // namespace engine
