/*
 * Numbers voices upward, skipping 0 on wrap-around because 0 means no voice.
 */
#include "engine/audio/NullAudioBackend.h"

namespace engine {

AudioBackend::Voice NullAudioBackend::Start(const std::shared_ptr<const AudioClip>&, double, bool, const VoiceState&) {
    if (++last_ == 0) ++last_;
    live_.insert(last_);
    return last_;
}

} // namespace engine
