// Ogg Vorbis decoding through stb_vorbis, whose implementation is compiled here.

#include <climits>
#include <stdexcept>

#include "engine/audio/AudioClipLoader.h"

#include <stb_vorbis.h>

namespace engine {

std::shared_ptr<AudioClip> DecodeOggVorbis(std::span<const std::uint8_t> b, const std::string& name) {
    // Failures are std::runtime_error because the registered loader catches that type and rethrows
    // it as a LoadError with the file path.
    auto fail = [&](const std::string& why) { return std::runtime_error("audio clip '" + name + "': " + why); };
    if (b.size() > static_cast<std::size_t>(INT_MAX)) throw fail("too large");
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &error, nullptr);
    if (!v) throw fail("not an Ogg Vorbis file (error " + std::to_string(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0) {
        // Nothing closes the decoder automatically, so each throw after opening has to close it
        // first.
        stb_vorbis_close(v);
        throw fail(std::to_string(info.channels) + " channels at " + std::to_string(info.sample_rate) +
                   " Hz (only mono and stereo are played)");
    }
    const std::size_t maxFrames = static_cast<std::size_t>(info.sample_rate) * kMaxDecodedSeconds;
    std::vector<std::int16_t> out;
    std::vector<short> block(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
        // The size passed counts shorts over all channels, but the result counts frames per
        // channel: a stereo block of 8192 shorts yields at most 4096 frames.
        const int frames = stb_vorbis_get_samples_short_interleaved(v, info.channels, block.data(), static_cast<int>(block.size()));
        if (frames <= 0) break;
        out.insert(out.end(), block.begin(), block.begin() + frames * info.channels);
        // Checking after each block stops an overlong stream at most one block past the limit.
        if (out.size() / static_cast<std::size_t>(info.channels) > maxFrames) {
            stb_vorbis_close(v);
            throw fail("longer than " + std::to_string(kMaxDecodedSeconds) + " s");
        }
    }
    // Must be read before the close, which frees the decoder.
    const int lastError = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    // A stream that breaks after some audio keeps what was decoded; only an error with no samples
    // at all is refused.
    if (out.empty() && lastError != VORBIS__no_error) throw fail("a corrupt Vorbis stream (error " + std::to_string(lastError) + ")");
    return std::make_shared<AudioClip>(name, info.channels, static_cast<int>(info.sample_rate), std::move(out));
}

} // namespace engine
