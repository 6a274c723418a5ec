/*
 * Tests the decoders with WAV files built in memory and an Ogg fixture, then the file loader with
 * files in a temporary folder. The helpers nest: Put16 and Put32 append numbers, Fmt fills a
 * format body, Chunk wraps a body with its id and size, and Wav joins chunks under a RIFF header.
 * Broken input is judged by the exception's message, which has to start with the clip's name.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "engine/audio/AudioClipLoader.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Lowest byte first, as RIFF stores numbers: 8000 (0x1F40) is written as 40 1F 00 00.
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Exactly four id characters are copied, which is why "fmt " carries a trailing space.
void Chunk(Bytes& b, const char* id, const Bytes& body) {
    b.insert(b.end(), id, id + 4);
    Put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    // Chunks are padded to an even length, and the size field leaves the padding out: a 3-byte
    // body is written as size 3 followed by 4 bytes.
    if (body.size() & 1) b.push_back(0);
}
// Builds the 16-byte format body; format 1 is integer PCM and 3 is float. Mono at 8000 Hz and 16
// bits gives 8000 * 1 * 16 / 8 = 16000 bytes per second and 2 bytes per frame.
Bytes Fmt(int format, int channels, int rate, int bits) {
    Bytes f;
    Put16(f, static_cast<std::uint16_t>(format));
    Put16(f, static_cast<std::uint16_t>(channels));
    Put32(f, static_cast<std::uint32_t>(rate));
    Put32(f, static_cast<std::uint32_t>(rate * channels * bits / 8));
    Put16(f, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(f, static_cast<std::uint16_t>(bits));
    return f;
}
Bytes Wav(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (auto& [id, data] : chunks) Chunk(body, id, data);
    Bytes b{'R', 'I', 'F', 'F'};
    // The RIFF size covers "WAVE" and the chunks but not the 8 bytes of the RIFF id and the size
    // itself.
    Put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST(WavDecoding, EveryPcmWidthAndFloatBecomeSixteenBitSamples) {
    float half = 0.5f;
    Bytes f32(4);
    std::memcpy(f32.data(), &half, 4);
    struct Case { const char* what; int format, bits; Bytes sample; std::int16_t expected; };
    // 8-bit WAV samples are unsigned around 128, so 255 becomes (255 - 128) * 256. The 24- and
    // 32-bit rows keep only their top 16 bits: 0x1234FF gives 0x1234 and 0x8000FFFF gives -32768.
    // For the float, 0.5 * 32767 is 16383.5, expected without its fraction.
    const Case cases[] = {
        {"8-bit", 1, 8, {255}, 127 * 256},
        {"16-bit", 1, 16, {0x34, 0x12}, 0x1234},
        {"24-bit", 1, 24, {0xFF, 0x34, 0x12}, 0x1234},
        {"32-bit", 1, 32, {0xFF, 0xFF, 0x00, 0x80}, -32768},
        {"float", 3, 32, f32, 16383},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes data = c.sample;
        data.insert(data.end(), c.sample.begin(), c.sample.end()); // two frames
        auto clip = DecodeWav(Wav({{"fmt ", Fmt(c.format, 1, 8000, c.bits)}, {"data", data}}), "beep");
        EXPECT_EQ(clip->name(), "beep");
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 8000);
        ASSERT_EQ(clip->samples(), 2);
        EXPECT_EQ(clip->data()[0], c.expected);
        EXPECT_DOUBLE_EQ(clip->length(), 2.0 / 8000);
    }
}

TEST(WavDecoding, SkipsOtherChunksAndTheirPadding) {
    Bytes data;
    for (int i = 0; i < 4; ++i) Put16(data, static_cast<std::uint16_t>(i));
    // The 3-byte LIST body gets a padding byte; a reader that ignored it would look for "fmt " one
    // byte too early. The four 16-bit values make two stereo frames.
    auto clip = DecodeWav(Wav({{"LIST", {1, 2, 3}}, {"fmt ", Fmt(1, 2, 44100, 16)}, {"data", data}}), "s");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_EQ(clip->data()[3], 3);
}

TEST(WavDecoding, BrokenFilesAreRefusedWithTheirReason) {
    Bytes truncated = Wav({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", Bytes(100)}});
    // The data chunk still declares 100 bytes, but only 90 are left.
    truncated.resize(truncated.size() - 10);
    struct Case { const char* what; Bytes bytes; const char* reason; };
    // Each reason is matched as a substring, so it may stop in the middle of the message, as the
    // one for format 2 does.
    const Case cases[] = {
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a WAV file"},
        {"no format", Wav({{"data", Bytes(4)}}), "no format chunk"},
        {"no data", Wav({{"fmt ", Fmt(1, 1, 8000, 16)}}), "no data chunk"},
        {"truncated", truncated, "\"data\" chunk runs past the end"},
        {"surround", Wav({{"fmt ", Fmt(1, 6, 8000, 16)}, {"data", Bytes(12)}}), "6 channels"},
        {"adpcm", Wav({{"fmt ", Fmt(2, 1, 8000, 4)}, {"data", Bytes(4)}}), "unsupported encoding (format 2"},
        {"no rate", Wav({{"fmt ", Fmt(1, 1, 0, 16)}, {"data", Bytes(4)}}), "a sample rate of 0 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            (void)DecodeWav(c.bytes, "bad");
            // Reached only when the decoder did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            EXPECT_EQ(std::string(e.what()).rfind("audio clip 'bad': ", 0), 0u) << e.what();
        }
    }
}

// A fixture that cannot be opened yields an empty vector rather than an error here.
Bytes ReadFixture() {
    std::ifstream in(ZS_FIXTURES_DIR "/audio/tone.ogg", std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OggVorbisDecoding, DecodesTheWholeStream) {
    // tone.ogg: half a second of 440 Hz, mono, 22050 Hz.
    auto clip = DecodeOggVorbis(ReadFixture(), "tone");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    // Half a second at 22050 frames per second is 11025 frames.
    EXPECT_EQ(clip->samples(), 11025);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    std::int16_t peak = 0;
    for (std::int16_t s : clip->data()) peak = std::max<std::int16_t>(peak, s);
    EXPECT_GT(peak, 8000); // a tone, not silence
}

TEST(OggVorbisDecoding, CorruptOrCutStreamsFailCleanly) {
    const Bytes good = ReadFixture();
    Bytes header = good;
    header.resize(200);
    Bytes garbled = good;
    // XOR with a non-zero value changes each byte it touches, so every seventh byte is certain to
    // differ from the good stream.
    for (std::size_t i = 0; i < garbled.size(); i += 7) garbled[i] ^= 0x5A;
    // Either outcome passes: an exception that names the clip, or a clip no longer than the intact
    // one.
    for (const Bytes* bytes : {&header, &garbled}) {
        try {
            auto clip = DecodeOggVorbis(*bytes, "cut");
            // A stream cut after a valid page may still decode its start: never more than it has.
            EXPECT_LE(clip->samples(), 11025);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("audio clip 'cut': ", 0), 0u) << e.what();
        }
    }
    EXPECT_THROW((void)DecodeOggVorbis(Bytes{'O', 'g', 'g'}, "x"), std::runtime_error);
}

TEST(AudioClipFiles, LoadByExtensionAndNameAfterTheStem) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("zs_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const Bytes wav = Wav({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", Bytes(8)}});
    // The upper-case extension checks that matching ignores case while the stem "Click" keeps its
    // own.
    std::ofstream(dir / "Click.WAV", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    // Overwriting is allowed because a folder left by an earlier run with the same process id may
    // already hold the file.
    std::filesystem::copy_file(ZS_FIXTURES_DIR "/audio/tone.ogg", dir / "tone.ogg", std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "notes.txt") << "la";

    EXPECT_EQ(LoadAudioClip(dir / "Click.WAV")->name(), "Click");
    EXPECT_EQ(LoadAudioClip(dir / "tone.ogg")->samples(), 11025);
    EXPECT_THROW((void)LoadAudioClip(dir / "notes.txt"), std::runtime_error);
    // The extension is accepted here, so it is opening the file that fails.
    EXPECT_THROW((void)LoadAudioClip(dir / "missing.wav"), std::runtime_error);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine
