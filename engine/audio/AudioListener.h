#pragma once

#include "engine/core/Cloneable.h"

namespace engine {

class FieldVisitor;

/// The ears of the scene, usually on the camera: 3-D sources are heard from its object's pose,
/// which it follows every frame. One listener is heard at a time: the one enabled last. The
/// volume and pause are global, as the game's mute and pause menu expect.
class AudioListener final : public Cloneable<AudioListener> {
public:
    /// The listener heard now, or null.
    [[nodiscard]] static AudioListener* active();

    /// Master volume, 0 or more (1 until set; a new AudioSystem resets it).
    [[nodiscard]] static float volume();
    static void SetVolume(float volume);
    /// Holds every source's time and sound (false until set; a new AudioSystem resets it).
    [[nodiscard]] static bool pause();
    static void SetPause(bool paused);

    ~AudioListener() override;
    /// A listener has no fields of its own.
    void VisitFields(FieldVisitor&) {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    static void ResetGlobals();
};

} // namespace engine
