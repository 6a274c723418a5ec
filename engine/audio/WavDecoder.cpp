// RIFF WAVE decoding into 16-bit samples.

#include <cstring>
#include <stdexcept>

#include "engine/audio/AudioClipLoader.h"

namespace engine {

namespace {

// Builds the value from single bytes, lowest first, so neither the host's byte order nor the
// alignment of `p` matters: 44 AC 00 00 gives 44100.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::int16_t FromFloat(float f) {
    // Only NaN differs from itself. It would pass both range checks below, and converting it to an
    // integer is undefined, so it becomes silence.
    if (!(f == f)) return 0;
    if (f >= 1.0f) return 32767;
    if (f <= -1.0f) return -32768;
    // The cast drops the fraction, so 0.5 (16383.5) becomes 16383.
    return static_cast<std::int16_t>(f * 32767.0f);
}

} // namespace

// Walks the chunks once, noting the format and where the samples lie, and converts only after the
// loop, so the two chunks may come in either order. When one is repeated the last wins; unknown
// chunks are skipped. Failures are thrown with the clip's name in the message.
std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> b, const std::string& name) {
    auto fail = [&](const std::string& why) { return std::runtime_error("audio clip '" + name + "': " + why); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw fail("not a WAV file");
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint8_t* chunk = b.data() + at;
        const std::size_t size = U32(chunk + 4);
        // The loop condition guarantees `at + 8 <= b.size()`, so this subtraction cannot wrap, and
        // a huge declared size is caught before it is added to `at`.
        if (size > b.size() - at - 8) throw fail("the \"" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                                                "\" chunk runs past the end of the file");
        const std::uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) throw fail("a format chunk of " + std::to_string(size) + " bytes");
            format = U16(body);
            channels = U16(body + 2);
            rate = U32(body + 4);
            bits = U16(body + 14);
            if (format == 0xFFFE) { // extensible: the real format is the sub-format's first two bytes
                if (size < 40) throw fail("an extensible format chunk without its sub-format");
                format = U16(body + 24);
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = body;
            dataSize = size;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: size 5 advances
        // by 14. If the last pad byte is absent, `at` lands past the end and the loop just stops.
        at += 8 + size + (size & 1);
    }
    if (!channels) throw fail("no format chunk");
    if (!data) throw fail("no data chunk");
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool ieee = format == 3 && bits == 32;
    // Must precede the divisions below: the accepted encodings leave `bits` at 8 to 32, so `width`
    // is 1 to 4.
    if (!pcm && !ieee) throw fail("unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)");
    if (channels < 1 || channels > 2) throw fail(std::to_string(channels) + " channels (only mono and stereo are played)");
    if (rate == 0 || rate > 384000) throw fail("a sample rate of " + std::to_string(rate) + " Hz");
    const std::size_t width = static_cast<std::size_t>(bits) / 8;
    // Rounds down to whole frames, dropping a partial one at the end: 7 bytes of 16-bit stereo
    // give 3 samples, then 1 frame, so 2 samples.
    const std::size_t count = dataSize / width / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = data + i * width;
        switch (bits) {
        // 8-bit samples are unsigned with silence at 128: 0 maps to -32768 and 255 to 32512.
        case 8: out[i] = static_cast<std::int16_t>((s[0] - 128) * 256); break;
        case 16: out[i] = static_cast<std::int16_t>(U16(s)); break;
        // Skips the lowest byte and keeps the upper 16 bits; the 32-bit integer case below skips
        // two in the same way.
        case 24: out[i] = static_cast<std::int16_t>(U16(s + 1)); break;
        case 32:
            if (ieee) {
                float f;
                std::memcpy(&f, s, 4);
                out[i] = FromFloat(f);
            } else {
                out[i] = static_cast<std::int16_t>(U16(s + 2));
            }
            break;
        }
    }
    return std::make_shared<AudioClip>(name, channels, static_cast<int>(rate), std::move(out));
}

} // namespace engine
