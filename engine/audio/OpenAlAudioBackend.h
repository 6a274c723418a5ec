#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace engine {

/// Sound through OpenAL Soft. The listener stays at the origin; each voice is placed relative to
/// it by direction, and the engine computes distance attenuation itself (distance model off),
/// so the device hears exactly the gains the engine reports.
class OpenAlAudioBackend final : public AudioBackend {
public:
    /// Opens the default device; null when there is none or it cannot start.
    [[nodiscard]] static std::unique_ptr<OpenAlAudioBackend> Open();
    ~OpenAlAudioBackend() override;

    [[nodiscard]] std::string_view name() const override { return "openal"; }
    [[nodiscard]] Voice Start(const std::shared_ptr<const AudioClip>& clip, double offset, bool loop,
                              const VoiceState& state) override;
    void Update(Voice voice, const VoiceState& state) override;
    void SetLoop(Voice voice, bool loop) override;
    void Stop(Voice voice) override;
    void EndFrame() override;

    /// Voices the device has at most; further sounds are silent.
    static constexpr std::size_t kMaxVoices = 128;

private:
    OpenAlAudioBackend(ALCdevice_struct* device, ALCcontext_struct* context);
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id = 0;
    };
    struct Playing {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip; // keeps the buffer's clip alive while it plays
    };
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void Apply(unsigned source, const VoiceState& state);

    ALCdevice_struct* device_;
    ALCcontext_struct* context_;
    std::map<const AudioClip*, Buffer> buffers_;
    std::map<Voice, Playing> voices_;
    std::vector<unsigned> freeSources_;
    std::size_t sourceCount_ = 0;
    Voice last_ = 0;
};

} // namespace engine
