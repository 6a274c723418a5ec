#pragma once

#include <set>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// The silent backend of headless runs and tests: it hands out voices and plays nothing.
class NullAudioBackend final : public AudioBackend {
public:
    [[nodiscard]] std::string_view name() const override { return "null"; }
    [[nodiscard]] Voice Start(const std::shared_ptr<const AudioClip>&, double, bool, const VoiceState&) override;
    void Update(Voice, const VoiceState&) override {}
    void SetLoop(Voice, bool) override {}
    void Stop(Voice voice) override { live_.erase(voice); }
    /// Voices started and not stopped.
    [[nodiscard]] std::size_t liveVoices() const { return live_.size(); }

private:
    std::set<Voice> live_;
    Voice last_ = 0;
};

} // namespace engine
