/*
 * Converts between PNG or JPEG bytes and bottom-up RGBA images held in memory. Decode checks the
 * size in the header, lets stb unpack the pixels, copies them into a vector and flips the rows.
 * The encoders flip a copy of the pixels and collect stb's output through Append. Both report
 * failure by an empty result.
 */
#include "engine/render/ImageCodec.h"

#include <algorithm>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace engine::ImageCodec {
namespace {

// Decoded images are capped so a forged header cannot ask for gigabytes.
constexpr int kMaxEdge = 16384;
// The edge limit alone would still admit 16384 x 16384, which is 1 GiB as RGBA. This cap stops at
// 67,108,864 pixels, or 256 MiB: 16384 x 4096 just fits.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// Swaps rows from the outside in, through a one-row buffer. With an odd height the middle row
// stays put: of 5 rows, 0 and 4 swap, then 1 and 3.
void FlipRows(std::vector<std::uint8_t>& px, int width, int height, int channels) {
    const std::size_t row = static_cast<std::size_t>(width) * channels;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = px.data() + row * y;
        std::uint8_t* b = px.data() + row * (height - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

// Write callback for stb, which may deliver a file in several pieces, so each one is added at the
// end.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

std::optional<PixelImage> Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string text) -> std::optional<PixelImage> {
        if (error) *error = std::move(text);
        return std::nullopt;
    };
    // stb takes the length as an int, so a larger buffer has to be refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return fail("no image data");
    int w = 0, h = 0, n = 0;
    const auto len = static_cast<int>(bytes.size());
    // Reads the dimensions from the header without decoding, so the limits apply before the pixel
    // memory is allocated.
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &n)) return fail(stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > kMaxEdge || h > kMaxEdge || static_cast<long long>(w) * h > kMaxPixels)
        return fail("image too large");
    // Asks for four channels whatever the file holds; an image without alpha comes out opaque. n
    // still reports the file's own channel count.
    unsigned char* px = stbi_load_from_memory(bytes.data(), len, &w, &h, &n, 4);
    if (!px) return fail(stbi_failure_reason());
    PixelImage img{w, h, std::vector<std::uint8_t>(px, px + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(px);
    FlipRows(img.rgba, w, h, 4);
    return img;
}

std::vector<std::uint8_t> EncodePng(const PixelImage& image) {
    std::vector<std::uint8_t> out;
    if (image.width <= 0 || image.height <= 0) return out;
    // The flip works in place and the caller's image is const, hence the copy. rgba must hold
    // width * height * 4 bytes.
    std::vector<std::uint8_t> px = image.rgba;
    FlipRows(px, image.width, image.height, 4);
    if (!stbi_write_png_to_func(Append, &out, image.width, image.height, 4, px.data(), image.width * 4))
        out.clear();
    return out;
}

std::vector<std::uint8_t> EncodeJpg(const PixelImage& image, int quality) {
    std::vector<std::uint8_t> out;
    if (image.width <= 0 || image.height <= 0) return out;
    std::vector<std::uint8_t> px = image.rgba;
    FlipRows(px, image.width, image.height, 4);
    if (!stbi_write_jpg_to_func(Append, &out, image.width, image.height, 4, px.data(), std::clamp(quality, 1, 100)))
        out.clear();
    return out;
}

} // namespace engine::ImageCodec
