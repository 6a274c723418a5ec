/*
 * Keeps a 2-D texture's pixels as RGBA bytes on the CPU, and edits, shrinks, decodes and encodes
 * them there. Pixel writes pass through `Quantised`, so the stored bytes already show the
 * precision of the chosen format, while `LoadImage` takes decoded bytes as they are and switches
 * the format to RGBA32. `SetPixel`, `SetPixels32` and `ReadPixels` leave the version alone, so a
 * caller ends a series of them with `Apply`; `LoadImage` and `Reinitialize` bump it themselves.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/render/ImageCodec.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {
constexpr int kMaxEdge = 16384;
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : format_(format), mipChain_(mipChain) {
    Reinitialize(width, height);
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path.string();
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 1×1 size only satisfies the constructor's minimum; `LoadImage` replaces it with the size
    // of the file's image.
    auto tex = std::make_shared<Texture2D>(1, 1);
    if (!tex->LoadImage(bytes, error)) return nullptr;
    tex->SetName(path.stem().string());
    return tex;
}

int Texture2D::mipmapCount() const {
    if (!mipChain_) return 1;
    int n = 1;
    // Halves the longer edge until it is 1: for 4×2, e goes 4, 2, 1 and n ends at 3.
    for (int e = std::max(width_, height_); e > 1; e /= 2) ++n;
    return n;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, std::string* error) {
    // Decoded into a separate image, so no member changes until the decoding has succeeded.
    auto img = ImageCodec::Decode(bytes, error);
    if (!img) return false;
    width_ = img->width;
    height_ = img->height;
    rgba_ = std::move(img->rgba);
    // The decoded bytes were never quantised, so a narrower format kept from before would no
    // longer describe them.
    format_ = TextureFormat::RGBA32;
    Touch();
    return true;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Clamped, as sampling at the edge would.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Color32 Texture2D::Quantised(Color32 c) const {
    switch (format_) {
    case TextureFormat::RGB24: return {c.r, c.g, c.b, 255};
    case TextureFormat::RGB565: {
        auto q = [](std::uint8_t v, int bits) {
            const int max = (1 << bits) - 1;
            // Rounds to the nearest level and then back to 0..255. For v = 128, 5 bits give (3968
            // + 127) / 255 = 16 and (4080 + 15) / 31 = 132; 6 bits give level 32 and then 130.
            const int level = (v * max + 127) / 255;
            return static_cast<std::uint8_t>((level * 255 + max / 2) / max);
        };
        return {q(c.r, 5), q(c.g, 6), q(c.b, 5), 255};
    }
    case TextureFormat::RGBA32: break;
    }
    return c;
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Writes outside the texture are dropped, unlike reads, which `GetPixel32` clamps to the edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const Color32 q = Quantised(Color32(c));
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = q.r;
    p[1] = q.g;
    p[2] = q.b;
    p[3] = q.a;
}

std::vector<Color32> Texture2D::GetPixels32(int mip) const {
    std::vector<Color32> px(static_cast<std::size_t>(width_) * height_);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = {rgba_[i * 4], rgba_[i * 4 + 1], rgba_[i * 4 + 2], rgba_[i * 4 + 3]};
    int w = width_, h = height_;
    // Each pass builds one level from the one before. It stops at 1×1 however large `mip` is, and
    // works without a mip chain too.
    for (int level = 0; level < mip && (w > 1 || h > 1); ++level) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        std::vector<Color32> next(static_cast<std::size_t>(nw) * nh);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                int sum[4] = {0, 0, 0, 0}, n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // An edge already down to 1 pixel has no second sample; the clamp then
                        // counts the same pixel twice, so n is still 4.
                        const int sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
                        const Color32& c = px[static_cast<std::size_t>(sy) * w + sx];
                        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a, ++n;
                    }
                // Adding n / 2 rounds to nearest: two samples of 255 and two of 0 give (510 + 2) /
                // 4 = 128.
                next[static_cast<std::size_t>(y) * nw + x] = {
                    static_cast<std::uint8_t>((sum[0] + n / 2) / n), static_cast<std::uint8_t>((sum[1] + n / 2) / n),
                    static_cast<std::uint8_t>((sum[2] + n / 2) / n), static_cast<std::uint8_t>((sum[3] + n / 2) / n)};
            }
        px = std::move(next);
        w = nw;
        h = nh;
    }
    return px;
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    // Checked before the first write, so a wrong count leaves the old pixels in place.
    if (pixels.size() != static_cast<std::size_t>(width_) * height_)
        throw std::invalid_argument("Texture2D.SetPixels32: pixel count does not match the size");
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Color32 q = Quantised(pixels[i]);
        rgba_[i * 4] = q.r;
        rgba_[i * 4 + 1] = q.g;
        rgba_[i * 4 + 2] = q.b;
        rgba_[i * 4 + 3] = q.a;
    }
}

void Texture2D::Reinitialize(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxEdge || height > kMaxEdge)
        throw std::invalid_argument("Texture2D: size must be 1 to 16384 pixels");
    width_ = width;
    height_ = height;
    // Nothing of the old image is carried over; the format stays as it was.
    rgba_.assign(static_cast<std::size_t>(width) * height * 4, 0);
    Touch();
}

void Texture2D::ReadPixels(const RectInt& source, int destX, int destY) {
    std::vector<std::uint8_t> px;
    RenderDevice* device = RenderDevice::Current();
    // A missing device and a refused read end alike, in zeros, which `Quantised` makes opaque for
    // the formats without alpha. A negative size counts as 0 here, and the loops below then do not
    // run.
    if (!device || !device->ReadPixels(RenderTexture::active(), source, px))
        px.assign(static_cast<std::size_t>(std::max(0, source.width)) * std::max(0, source.height) * 4, 0);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * source.width + x) * 4];
            const int tx = destX + x, ty = destY + y;
            // Clips pixel by pixel, so a rectangle that hangs over the edge still copies its inner
            // part: 4 wide at destX = 2 in a 4-wide texture, columns 0 and 1 land.
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            const Color32 q = Quantised({p[0], p[1], p[2], p[3]});
            std::uint8_t* d = &rgba_[(static_cast<std::size_t>(ty) * width_ + tx) * 4];
            d[0] = q.r, d[1] = q.g, d[2] = q.b, d[3] = q.a;
        }
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    (void)updateMipmaps;
    (void)makeNoLongerReadable;
    Touch();  // the device uploads changed textures when it next draws with them
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    return ImageCodec::EncodePng({width_, height_, rgba_});
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    return ImageCodec::EncodeJpg({width_, height_, rgba_}, quality);
}

} // namespace engine
