#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RectInt.h"
#include "engine/render/Texture.h"

namespace engine {

/// How a texture's pixels are meant to be stored on the device. The CPU copy is always RGBA
/// bytes; RGB565 is applied as a quantisation when pixels are set.
enum class TextureFormat { RGBA32, RGB24, RGB565 };

/// A 2-D texture with a readable CPU copy (bottom row first).
class Texture2D final : public Texture {
public:
    /// Throws std::invalid_argument for a size below 1 or above 16384.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    Texture2D(const Texture2D&) = default;

    /// Reads a PNG or JPEG file; null (with `error` set when given) when it cannot be read.
    [[nodiscard]] static std::shared_ptr<Texture2D> LoadFromFile(const std::filesystem::path& path,
                                                                 std::string* error = nullptr);

    [[nodiscard]] TextureFormat format() const { return format_; }
    [[nodiscard]] bool mipChain() const { return mipChain_; }
    /// Number of mip levels a full chain has (1 without mipmaps).
    [[nodiscard]] int mipmapCount() const;

    /// Replaces size and pixels from PNG or JPEG bytes; false (texture unchanged) on bad data.
    /// The format becomes RGBA32.
    [[nodiscard]] bool LoadImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

    [[nodiscard]] Color32 GetPixel32(int x, int y) const;
    [[nodiscard]] Color GetPixel(int x, int y) const { return ToColor(GetPixel32(x, y)); }
    void SetPixel(int x, int y, Color c);
    /// All pixels of mip level `mip` (0 = full size; each level halves the edges, box filtered).
    [[nodiscard]] std::vector<Color32> GetPixels32(int mip = 0) const;
    /// Replaces all pixels; throws std::invalid_argument when the count is not width × height.
    void SetPixels32(std::span<const Color32> pixels);
    /// Resizes and clears to transparent black.
    void Reinitialize(int width, int height);

    /// Copies `source` (a pixel rectangle of the active render target, or the screen when none
    /// is active) to (destX, destY). Reads through the current render device; black without one.
    void ReadPixels(const RectInt& source, int destX, int destY);
    /// Marks the pixels for upload. `makeNoLongerReadable` is accepted and ignored: the CPU copy
    /// is kept so captures stay readable.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

    [[nodiscard]] std::vector<std::uint8_t> EncodeToPNG() const;
    /// `quality` 1..100.
    [[nodiscard]] std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

    [[nodiscard]] const std::vector<std::uint8_t>& rgba() const { return rgba_; }

private:
    static Color ToColor(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
    Color32 Quantised(Color32 c) const;

    TextureFormat format_;
    bool mipChain_;
    std::vector<std::uint8_t> rgba_;
};

} // namespace engine
