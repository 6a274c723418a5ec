#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/Asset.h"

namespace engine {

/// A decoded sound: 16-bit samples, one or two channels interleaved. Clips are shared
/// (`std::shared_ptr<AudioClip>`): sources keep theirs alive while they play it. The samples
/// never change. Loaded from content/ as "path/name" for name.wav or name.ogg.
class AudioClip final : public Asset {
public:
    /// Throws std::invalid_argument unless there are 1 or 2 channels, the frequency is above 0
    /// and the samples are a whole number of frames.
    AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);

    [[nodiscard]] int channels() const { return channels_; }
    /// Sample frames per second.
    [[nodiscard]] int frequency() const { return frequency_; }
    /// Sample frames (samples per channel).
    [[nodiscard]] std::int64_t samples() const { return static_cast<std::int64_t>(data_.size()) / channels_; }
    /// Seconds.
    [[nodiscard]] double length() const { return static_cast<double>(samples()) / frequency_; }
    /// Interleaved samples.
    [[nodiscard]] const std::vector<std::int16_t>& data() const { return data_; }

private:
    int channels_;
    int frequency_;
    std::vector<std::int16_t> data_;
};

} // namespace engine
