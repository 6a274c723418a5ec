#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(samples)) {
    if (channels_ < 1 || channels_ > 2)
        throw std::invalid_argument("audio clip '" + name_ + "': " + std::to_string(channels_) +
                                    " channels (only mono and stereo are played)");
    if (frequency_ <= 0) throw std::invalid_argument("audio clip '" + name_ + "': a frequency of 0 Hz");
    if (data_.size() % static_cast<std::size_t>(channels_) != 0)
        throw std::invalid_argument("audio clip '" + name_ + "': samples are not a whole number of frames");
}

} // namespace engine
