#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// One typeface of a font file, read with FreeType (outlines, rasterising) and HarfBuzz
/// (shaping). Positions come in font units, so layout is the same at every size; glyphs are
/// rasterised unhinted at the pixel size asked for. Main thread only.
class FontFace {
public:
    /// A face of font bytes (TrueType, OpenType or a collection); throws std::invalid_argument
    /// for bytes that are not a font.
    FontFace(std::vector<std::uint8_t> bytes, int index = 0);
    /// A face of a font file on disk; throws std::invalid_argument when it cannot be read.
    FontFace(const std::filesystem::path& file, int index);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// Units per em; metrics and shaped positions below are in these units.
    [[nodiscard]] int unitsPerEm() const { return unitsPerEm_; }
    [[nodiscard]] int ascender() const { return ascender_; }
    [[nodiscard]] int descender() const { return descender_; }   ///< negative
    [[nodiscard]] int lineHeight() const { return lineHeight_; } ///< ascender - descender + gap

    /// Whether the face has a glyph for `codepoint`.
    [[nodiscard]] bool HasGlyph(char32_t codepoint) const;

    /// One glyph of a shaped run: the glyph id, its advance and its offset from the pen (font
    /// units, y up), and the index in the run of the first code point it stands for.
    struct Shaped {
        std::uint32_t glyph = 0;
        float advance = 0.0f;
        glm::vec2 offset{0.0f};
        std::size_t cluster = 0;
    };
    /// Shapes `run` (left to right; script and language guessed from the text, `language` a
    /// BCP 47 tag or empty) with the face's kerning, ligatures and mark positioning.
    [[nodiscard]] std::vector<Shaped> Shape(const std::u32string& run, const std::string& language) const;

    /// A glyph rasterised at `pixelSize` (pixels per em): coverage rows top first, and where
    /// the bitmap sits relative to the pen on the baseline (left edge, top edge, y up).
    struct Bitmap {
        int width = 0, height = 0, left = 0, top = 0;
        std::vector<std::uint8_t> coverage;
    };
    [[nodiscard]] Bitmap Rasterise(std::uint32_t glyph, int pixelSize) const;

private:
    void Init(int index);

    std::vector<std::uint8_t> bytes_;
    struct Handles;
    std::unique_ptr<Handles> handles_;
    int unitsPerEm_ = 1000, ascender_ = 0, descender_ = 0, lineHeight_ = 0;
};

} // namespace engine
