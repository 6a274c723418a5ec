#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// RGBA bytes, four per pixel, rows from the bottom up (the engine's texture order).
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// PNG and JPEG through stb. Files are stored top row first; `PixelImage` is bottom row first, so
/// decoding and encoding flip rows.
namespace ImageCodec {
/// Decodes PNG or JPEG bytes; nullopt (with `error` set when given) for anything else and for
/// images over 16384 pixels a side or 64 megapixels.
[[nodiscard]] std::optional<PixelImage> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
/// PNG with alpha; empty on failure.
[[nodiscard]] std::vector<std::uint8_t> EncodePng(const PixelImage& image);
/// JPEG of `quality` 1..100 (clamped); alpha is dropped; empty on failure.
[[nodiscard]] std::vector<std::uint8_t> EncodeJpg(const PixelImage& image, int quality);
} // namespace ImageCodec

} // namespace engine
