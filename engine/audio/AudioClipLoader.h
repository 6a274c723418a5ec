#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Decoders for the sound files of content/. Each throws std::runtime_error starting with the
/// clip's name and saying what is wrong with the bytes; nothing is kept of a bad file.

/// RIFF WAVE: integer PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo.
[[nodiscard]] std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name);
/// Ogg Vorbis, mono or stereo, at most `kMaxDecodedSeconds` long.
[[nodiscard]] std::shared_ptr<AudioClip> DecodeOggVorbis(std::span<const std::uint8_t> bytes, const std::string& name);
/// Reads a ".wav" or ".ogg" file (by its extension, any case); the clip is named after the
/// file's stem. Throws std::runtime_error for other extensions and unreadable files.
[[nodiscard]] std::shared_ptr<AudioClip> LoadAudioClip(const std::filesystem::path& file);

/// Longest compressed clip decoded (a guard against streams that expand without end).
inline constexpr int kMaxDecodedSeconds = 20 * 60;

} // namespace engine
