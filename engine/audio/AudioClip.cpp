/*
 * Takes over decoded samples and then checks channel count, frequency and frame alignment,
 * throwing at the first rule that fails.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples)
    : channels_(channels), frequency_(frequency), data_(std::move(samples)) {
    // Set before the checks because their messages read it back through name().
    SetName(std::move(name));
    if (channels_ < 1 || channels_ > 2)
        throw std::invalid_argument("audio clip '" + this->name() + "': " + std::to_string(channels_) +
                                    " channels (only mono and stereo are played)");
    if (frequency_ <= 0) throw std::invalid_argument("audio clip '" + this->name() + "': a frequency of 0 Hz");
    // The channel count is already known to be 1 or 2, so the remainder is defined; five stereo
    // samples leave half a frame and are refused.
    if (data_.size() % static_cast<std::size_t>(channels_) != 0)
        throw std::invalid_argument("audio clip '" + this->name() + "': samples are not a whole number of frames");
}

} // namespace engine
