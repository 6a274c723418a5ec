#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

/// Playing a clip on a given source, for sounds that do not go through the sound pool (the
/// board's surface sounds). Every form does nothing without a channel or a clip.
class AudioTools {
public:
    /// Sets `clip` as the channel's clip with looping on, and plays it when `play`.
    static void Loop(engine::AudioSource* channel, std::shared_ptr<engine::AudioClip> clip, bool play);
    /// Plays `clip` once over whatever the channel plays.
    static void Play(engine::AudioSource* channel, std::shared_ptr<engine::AudioClip> clip);
    /// Plays one of `clips`, picked uniformly, once over whatever the channel plays.
    static void Play(engine::AudioSource* channel, const std::vector<std::shared_ptr<engine::AudioClip>>& clips);
};
