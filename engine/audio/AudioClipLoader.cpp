/*
 * Reads a whole sound file into memory and passes the bytes to the decoder its extension selects,
 * with the file's stem as the clip name.
 */
#include "engine/audio/AudioClipLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace engine {

std::shared_ptr<AudioClip> LoadAudioClip(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // Tested before opening, so a wrong extension is reported as such even when the file does not
    // exist.
    if (ext != ".wav" && ext != ".ogg") throw std::runtime_error(file.string() + ": not a sound file (.wav or .ogg)");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error(file.string() + ": cannot be read");
    const std::string name = file.stem().string();
    return ext == ".wav" ? DecodeWav(bytes, name) : DecodeOggVorbis(bytes, name);
}

} // namespace engine
