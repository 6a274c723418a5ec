#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/resources/Asset.h"

namespace engine {

class Texture2D;

/// A TrueType font. Metrics come straight from the font at any size; glyph bitmaps are baked
/// on demand (stb_truetype) into one 1024 × 1024 atlas per pixel size, white with the glyph in
/// alpha. A glyph that no longer fits its atlas is drawn as nothing (its advance still counts).
/// Content: ".ttf" files ("Common/Fonts/DejaVuSans" is the default font of texts).
class Font final : public Asset {
public:
    /// Throws std::invalid_argument for bytes that are not a TrueType font.
    explicit Font(std::vector<std::uint8_t> ttf);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The font the engine draws with when a text names none; null when it is missing.
    [[nodiscard]] static std::shared_ptr<Font> Default();
    /// The loader for ".ttf"; throws LoadError for a file that is not a font.
    [[nodiscard]] static std::shared_ptr<Asset> Read(const std::filesystem::path& file);

    /// Vertical metrics at `size` (the em size, in the caller's units): above and below the
    /// baseline (descent is negative) and the distance between baselines.
    [[nodiscard]] float Ascent(float size) const;
    [[nodiscard]] float Descent(float size) const;
    [[nodiscard]] float LineHeight(float size) const;
    /// Horizontal advance of `codepoint` at `size`, plus the kerning towards `next` (0: none).
    [[nodiscard]] float Advance(char32_t codepoint, char32_t next, float size) const;

    /// A glyph baked at `pixelSize`: where its quad sits relative to the pen on the baseline
    /// (pixels: x0, y0, x1, y1 with y up) and its texture coordinates (uMin, vMin, uMax, vMax).
    struct Glyph {
        glm::vec4 box{0.0f};
        glm::vec4 uv{0.0f};
        bool present = false;
    };
    [[nodiscard]] Glyph GetGlyph(char32_t codepoint, int pixelSize);
    /// The atlas of `pixelSize` (made on first use).
    [[nodiscard]] const std::shared_ptr<Texture2D>& Atlas(int pixelSize);

private:
    struct Page;
    Page& PageFor(int pixelSize);

    std::vector<std::uint8_t> ttf_;
    struct Info;
    std::unique_ptr<Info> info_;
    std::map<int, std::unique_ptr<Page>> pages_;
};

/// UTF-8 to code points; malformed bytes become U+FFFD.
[[nodiscard]] std::u32string DecodeUtf8(const std::string& text);

} // namespace engine
