/*
 * Breaks text into lines, then gives each shaped glyph a position. Populate settles the font size,
 * breaks the lines, drops those that do not fit if asked, and places the block from the top down
 * with y pointing up. PreferredSize shares the line breaking and the height formula but stores
 * nothing and ignores best fit. Both rely on Break returning at least one line, since they compute
 * lines.size() - 1 on an unsigned value.
 */
#include "engine/canvas/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Font.h"

namespace engine {
namespace {
float WidthOf(const std::u32string& s, const Font& font, float size) { return font.Width(s, size); }

std::u32string TrimEnd(std::u32string s) {
    while (!s.empty() && s.back() == U' ') s.pop_back();
    return s;
}
} // namespace

std::vector<TextGenerator::Line> TextGenerator::Break(const std::u32string& text, const Font& font, float size,
                                                      float wrapWidth) {
    std::vector<Line> lines;
    auto push = [&](std::u32string s) {
        // Trailing spaces go before measuring, so they do not shift centred or right-aligned
        // lines.
        s = TrimEnd(std::move(s));
        lines.push_back({s, WidthOf(s, font, size)});
    };
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(U'\n', start);
        // With no '\n' left, the rest is the last paragraph. Empty text, or two '\n' in a row,
        // still yields an empty line.
        const std::u32string paragraph = text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        std::u32string line;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            // The next word and the spaces before it.
            std::size_t wordEnd = i;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] == U' ') ++wordEnd;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != U' ') ++wordEnd;
            const std::u32string word = paragraph.substr(i, wordEnd - i);
            const std::u32string candidate = line + word;
            // An empty line takes the next word whatever its width; otherwise a word that never
            // fits would be retried forever.
            if (wrapWidth <= 0.0f || WidthOf(TrimEnd(candidate), font, size) <= wrapWidth || TrimEnd(line).empty()) {
                if (wrapWidth > 0.0f && TrimEnd(line).empty() && WidthOf(TrimEnd(candidate), font, size) > wrapWidth) {
                    // A word wider than the rect: break it between characters.
                    std::u32string piece;
                    for (char32_t c : candidate) {
                        // A break needs a non-empty piece, so a line holds at least one character
                        // even if that alone is too wide. Spaces do not force a break, as push
                        // trims them.
                        if (!piece.empty() && c != U' ' && !Font::IsMark(c) && WidthOf(piece + c, font, size) > wrapWidth) {
                            push(piece);
                            piece.clear();
                        }
                        if (!(piece.empty() && c == U' ')) piece.push_back(c);
                    }
                    line = piece;
                } else {
                    line = candidate;
                }
                i = wordEnd;
            } else {
                push(line);
                line.clear();
                while (i < paragraph.size() && paragraph[i] == U' ') ++i;  // spaces at a break vanish
            }
        }
        push(line);
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

glm::vec2 TextGenerator::PreferredSize(const std::string& text, const Font& font, const TextSettings& settings,
                                       float wrapWidth) {
    const auto lines = Break(DecodeUtf8(text), font, settings.fontSize, wrapWidth);
    float width = 0.0f;
    for (const auto& l : lines) width = std::max(width, l.width);
    // n lines take n - 1 line steps plus one ascent and descent. With a step of 20, ascent 15 and
    // descent -5, three lines need 2 * 20 + 15 + 5 = 60.
    const float height = font.LineHeight(settings.fontSize) * settings.lineSpacing * static_cast<float>(lines.size() - 1) +
                         font.Ascent(settings.fontSize) - font.Descent(settings.fontSize);
    return {width, height};
}

void TextGenerator::Populate(const std::string& text, const Font& font, const TextSettings& settings, const Rect& rect) {
    const std::u32string codepoints = DecodeUtf8(text);
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    // Break reads 0 as no wrapping, so a rect of zero width is given a tiny positive one to keep
    // wrapping on.
    const float wrapWidth = wrap ? std::max(rect.width, 1e-3f) : 0.0f;
    auto fits = [&](float size, std::vector<Line>& out) {
        out = Break(codepoints, font, size, wrapWidth);
        const float height = font.LineHeight(size) * settings.lineSpacing * static_cast<float>(out.size() - 1) +
                             font.Ascent(size) - font.Descent(size);
        if (height > rect.height + 1e-3f) return false;
        return std::all_of(out.begin(), out.end(), [&](const Line& l) { return l.width <= rect.width + 1e-3f; });
    };
    size_ = settings.fontSize;
    if (settings.bestFit) {
        // A binary search, which assumes that smaller sizes fit if a larger one does. For 10 to 40
        // it tries 25 first, then 33 or 17. If nothing fits, the minimum is used.
        int low = std::max(1, settings.minSize), high = std::max(low, settings.maxSize);
        int best = low;
        std::vector<Line> probe;
        while (low <= high) {
            const int mid = (low + high) / 2;
            if (fits(static_cast<float>(mid), probe)) {
                best = mid;
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        size_ = static_cast<float>(best);
    }
    // probe holds the last size tried, which need not be the best, so the lines are broken again.
    lines_ = Break(codepoints, font, size_, wrapWidth);
    const float lineHeight = font.LineHeight(size_) * settings.lineSpacing;
    const float ascent = font.Ascent(size_);
    const float descent = font.Descent(size_);
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        // The loop asks whether keep + 1 lines fit, since their height has keep steps.
        std::size_t keep = 1;
        while (keep < lines_.size() && lineHeight * static_cast<float>(keep) + ascent - descent <= rect.height + 1e-3f) ++keep;
        lines_.resize(std::min(lines_.size(), keep));
    }
    const float blockHeight = lineHeight * static_cast<float>(lines_.size() - 1) + ascent - descent;
    // MiddleRight is 5: column 5 % 3 = 2 and row 5 / 3 = 1, so the enum must stay ordered row by
    // row.
    const int column = static_cast<int>(settings.alignment) % 3;
    const int row = static_cast<int>(settings.alignment) / 3;
    float top = rect.yMax();
    if (row == 1) top = rect.center().y + blockHeight * 0.5f;
    if (row == 2) top = rect.yMin() + blockHeight;
    placed_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        line.baseline = top - ascent - lineHeight * static_cast<float>(i);
        line.x = column == 0 ? rect.xMin() : column == 1 ? rect.center().x - line.width * 0.5f : rect.xMax() - line.width;
        float pen = line.x;
        for (const Font::ShapedGlyph& g : font.Shape(line.text, size_)) {
            const char32_t first = g.cluster < line.text.size() ? line.text[g.cluster] : U' ';
            // The offset moves only this glyph; the pen goes on by the advance alone.
            placed_.push_back({first, g.face, g.glyph, {pen + g.offset.x, line.baseline + g.offset.y}});
            pen += g.advance;
        }
    }
}

} // namespace engine
