#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/Rect.h"

namespace engine {

class Font;

/// Where text sits in its rect.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

/// How to lay out one text.
struct TextSettings {
    float fontSize = 14.0f;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    /// Picks the largest whole size in [minSize, maxSize] at which all the text fits.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
};

/// Breaks a text into lines and places each character, in the rect's local units.
class TextGenerator {
public:
    struct Line {
        std::u32string text;
        float width = 0.0f;
        float baseline = 0.0f;  ///< y of the baseline
        float x = 0.0f;         ///< x where the line starts
    };
    /// One shaped glyph: the code point it begins with, the font's face and glyph to draw, and
    /// where its quad's origin sits (the pen plus the shaping offset, on the baseline).
    struct Placed {
        char32_t codepoint = 0;
        int face = 0;
        std::uint32_t glyph = 0;
        glm::vec2 pen{0.0f};
    };

    /// Lays out `text` in `rect`. Words break at spaces; a word wider than the rect (and text
    /// written without spaces, as Chinese, Japanese and Thai are) breaks between characters,
    /// never before a combining mark; '\n' starts a new line. With truncation, lines below the
    /// rect are dropped (the first line always stays).
    void Populate(const std::string& text, const Font& font, const TextSettings& settings, const Rect& rect);

    [[nodiscard]] const std::vector<Line>& lines() const { return lines_; }
    [[nodiscard]] const std::vector<Placed>& characters() const { return placed_; }
    /// The size used (differs from the settings' with best fit).
    [[nodiscard]] float fontSizeUsed() const { return size_; }
    /// Width of the widest line and height of all lines, unwrapped and untruncated when asked.
    [[nodiscard]] static glm::vec2 PreferredSize(const std::string& text, const Font& font, const TextSettings& settings,
                                                 float wrapWidth);

private:
    static std::vector<Line> Break(const std::u32string& text, const Font& font, float size, float wrapWidth);

    std::vector<Line> lines_;
    std::vector<Placed> placed_;
    float size_ = 0.0f;
};

} // namespace engine
