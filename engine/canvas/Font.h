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

class FontFace;
class Texture2D;

/// A font asset: its own typeface (a ".ttf" file) with the system's fonts behind it for every
/// character it lacks (`SystemFonts`: Noto or DejaVu through fontconfig), so one text can mix
/// Latin, Cyrillic, Thai, kana, Han and Hangul. Text is shaped with HarfBuzz (kerning, Thai
/// marks) and glyphs are rasterised with FreeType on demand into one 1024 × 1024 atlas per
/// pixel size, white with the glyph in alpha. A glyph that no longer fits its atlas is drawn as
/// nothing (its advance still counts). Content: ".ttf" files ("Common/Fonts/DejaVuSans" is the
/// default font of texts). Main thread only.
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

    /// Vertical metrics of the font's own face at `size` (the em size, in the caller's units):
    /// above and below the baseline (descent is negative) and the distance between baselines.
    [[nodiscard]] float Ascent(float size) const;
    [[nodiscard]] float Descent(float size) const;
    [[nodiscard]] float LineHeight(float size) const;

    /// One glyph of shaped text at a size: the face it comes from (0 the font's own, then the
    /// system faces in the order first used), its id in that face, the pen's advance after it,
    /// its offset from the pen, and the index of the first code point it stands for.
    struct ShapedGlyph {
        int face = 0;
        std::uint32_t glyph = 0;
        float advance = 0.0f;
        glm::vec2 offset{0.0f};
        std::size_t cluster = 0;
    };
    /// `text` (one line) shaped at `size`, split into runs by the face that covers them.
    [[nodiscard]] std::vector<ShapedGlyph> Shape(const std::u32string& text, float size) const;
    /// The advance of `text` (one line) at `size`.
    [[nodiscard]] float Width(const std::u32string& text, float size) const;
    /// The code points of `text` that no face, the font's own or an installed one, can draw
    /// (line breaks and other control characters aside), each once, in order of appearance.
    [[nodiscard]] std::u32string Uncovered(const std::u32string& text) const;
    /// Whether `codepoint` is a combining mark, which never starts a line.
    [[nodiscard]] static bool IsMark(char32_t codepoint);

    /// A glyph baked at `pixelSize`: where its quad sits relative to the pen on the baseline
    /// (pixels: x0, y0, x1, y1 with y up) and its texture coordinates (uMin, vMin, uMax, vMax).
    struct Glyph {
        glm::vec4 box{0.0f};
        glm::vec4 uv{0.0f};
        bool present = false;
    };
    [[nodiscard]] Glyph GetGlyph(int face, std::uint32_t glyph, int pixelSize);
    /// The atlas of `pixelSize` (made on first use).
    [[nodiscard]] const std::shared_ptr<Texture2D>& Atlas(int pixelSize);

private:
    struct Page;
    Page& PageFor(int pixelSize);
    /// The face index to draw `codepoint` with, staying on `current` while it has the glyph.
    int FaceFor(char32_t codepoint, int current) const;
    /// Shaped in ems (size 1), cached by text.
    const std::vector<ShapedGlyph>& ShapeEm(const std::u32string& text) const;

    std::unique_ptr<FontFace> own_;
    mutable std::vector<FontFace*> faces_;  ///< [0] is own_
    mutable std::unordered_map<std::u32string, std::vector<ShapedGlyph>> shaped_;
    std::map<int, std::unique_ptr<Page>> pages_;
};

/// UTF-8 to code points; malformed bytes become U+FFFD.
[[nodiscard]] std::u32string DecodeUtf8(const std::string& text);

} // namespace engine
