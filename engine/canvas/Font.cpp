/*
 * Turns text into positioned glyphs, and glyphs into pixels of an atlas texture. Shape and Width
 * both rest on ShapeEm, which splits a text into runs by face, shapes the runs in ems and caches
 * the result, so one entry serves every size. GetGlyph takes a face index and glyph id from shaped
 * text and bakes that glyph into the page of its pixel size. Atlas comes after the baking, since
 * it applies the new pixels. faces_ only grows, so a face index held in either cache keeps its
 * meaning.
 */
#include "engine/canvas/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <hb.h>

#include "engine/canvas/FontFace.h"
#include "engine/canvas/SystemFonts.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
constexpr int kAtlasSize = 1024;
constexpr int kGap = 1;  // empty pixels around each glyph, so filtering never bleeds
// Shaped texts kept per font; interface texts repeat every frame, so a few thousand cover a game.
constexpr std::size_t kShapeCacheSize = 4096;

// The face fills the high 32 bits and the glyph id the low ones: face 2, glyph 5 gives
// 0x200000005, so equal ids in different faces stay apart.
std::uint64_t GlyphKey(int face, std::uint32_t glyph) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(face)) << 32) | glyph;
}
} // namespace

struct Font::Page {
    std::shared_ptr<Texture2D> texture;
    // Also holds glyphs that could not be baked, with present false, so they are not rasterised
    // again at each request.
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    int penX = kGap, penY = kGap, shelfHeight = 0;
    bool dirty = false;
};

Font::Font(std::vector<std::uint8_t> ttf) : own_(std::make_unique<FontFace>(std::move(ttf))) {
    faces_.push_back(own_.get());
}

// Defaulted here because destroying the unique_ptr members needs the full FontFace and Page, which
// the header only declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::Default() { return Resources::Load<Font>("Common/Fonts/DejaVuSans"); }

std::shared_ptr<Asset> Font::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return std::make_shared<Font>(std::move(bytes));
    } catch (const std::invalid_argument& e) {
        throw LoadError(file.string() + ": " + e.what());
    }
}

float Font::Ascent(float size) const { return static_cast<float>(own_->ascender()) * size / own_->unitsPerEm(); }

float Font::Descent(float size) const { return static_cast<float>(own_->descender()) * size / own_->unitsPerEm(); }

float Font::LineHeight(float size) const {
    return static_cast<float>(own_->lineHeight()) * size / own_->unitsPerEm();
}

bool Font::IsMark(char32_t codepoint) {
    const auto category = hb_unicode_general_category(hb_unicode_funcs_get_default(), codepoint);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Trying the current face first keeps runs long: a space inside Thai text stays with the Thai face
// if that has one, instead of splitting the run. A system face met for the first time is appended,
// hence the mutable faces_.
int Font::FaceFor(char32_t codepoint, int current) const {
    if (current >= 0 && faces_[static_cast<std::size_t>(current)]->HasGlyph(codepoint)) return current;
    if (own_->HasGlyph(codepoint)) return 0;
    FontFace* system = SystemFonts::FaceFor(codepoint);
    if (!system) return current >= 0 ? current : 0;  // drawn as the face's missing-glyph box
    const auto it = std::find(faces_.begin(), faces_.end(), system);
    if (it != faces_.end()) return static_cast<int>(it - faces_.begin());
    faces_.push_back(system);
    return static_cast<int>(faces_.size() - 1);
}

const std::vector<Font::ShapedGlyph>& Font::ShapeEm(const std::u32string& text) const {
    if (auto it = shaped_.find(text); it != shaped_.end()) return it->second;
    // Clearing ends every reference returned earlier, so callers copy or sum the result at once.
    if (shaped_.size() >= kShapeCacheSize) shaped_.clear();
    std::vector<ShapedGlyph> out;
    const std::string& language = SystemFonts::preferredLanguage();
    std::size_t start = 0;
    // -1 is no face, so the first character starts a run; the flush(0) it causes finds nothing to
    // shape.
    int face = -1;
    auto flush = [&](std::size_t end) {
        if (end <= start || face < 0) return;
        const FontFace& f = *faces_[static_cast<std::size_t>(face)];
        // Faces differ in units per em: an advance of 1024 in a 2048-unit face becomes 0.5 em,
        // comparable across runs.
        const float em = 1.0f / static_cast<float>(f.unitsPerEm());
        // Clusters count from the start of the run; cluster 1 of a run starting at 4 becomes index
        // 5 of the whole text.
        for (const auto& g : f.Shape(text.substr(start, end - start), language))
            out.push_back({face, g.glyph, g.advance * em, g.offset * em, start + g.cluster});
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int next = FaceFor(text[i], face);
        if (next != face) {
            flush(i);
            start = i;
            face = next;
        }
    }
    // No change of face follows the last run, so it is flushed here.
    flush(text.size());
    return shaped_.emplace(text, std::move(out)).first->second;
}

std::vector<Font::ShapedGlyph> Font::Shape(const std::u32string& text, float size) const {
    std::vector<ShapedGlyph> out = ShapeEm(text);
    for (auto& g : out) {
        g.advance *= size;
        g.offset *= size;
    }
    return out;
}

float Font::Width(const std::u32string& text, float size) const {
    float em = 0.0f;
    for (const auto& g : ShapeEm(text)) em += g.advance;
    return em * size;
}

std::u32string Font::Uncovered(const std::u32string& text) const {
    std::u32string missing;
    for (char32_t c : text) {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || missing.find(c) != std::u32string::npos) continue;
        if (!own_->HasGlyph(c) && !SystemFonts::FaceFor(c)) missing.push_back(c);
    }
    return missing;
}

Font::Page& Font::PageFor(int pixelSize) {
    auto& page = pages_[pixelSize];
    if (!page) {
        page = std::make_unique<Page>();
        page->texture = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
        // A new page starts dirty so that the first Atlas call applies it even before a glyph is
        // baked.
        page->dirty = true;
    }
    return *page;
}

Font::Glyph Font::GetGlyph(int face, std::uint32_t glyphId, int pixelSize) {
    Page& page = PageFor(pixelSize);
    const std::uint64_t key = GlyphKey(face, glyphId);
    if (auto it = page.glyphs.find(key); it != page.glyphs.end()) return it->second;
    Glyph glyph;
    if (face >= 0 && static_cast<std::size_t>(face) < faces_.size()) {
        const FontFace::Bitmap bitmap = faces_[static_cast<std::size_t>(face)]->Rasterise(glyphId, pixelSize);
        const int w = bitmap.width, h = bitmap.height;
        if (w > 0 && h > 0 && w + 2 * kGap <= kAtlasSize) {
            // Starts a new shelf above the tallest glyph of this one: at penX 1000 a glyph 30 wide
            // would need 1031 of 1024 pixels.
            if (page.penX + w + kGap > kAtlasSize) {
                page.penX = kGap;
                page.penY += page.shelfHeight + kGap;
                page.shelfHeight = 0;
            }
            if (page.penY + h + kGap <= kAtlasSize) {
                // Only the glyph and the gap around it are written, white with the coverage as
                // alpha: filtering reads no further, so the rest of the atlas is never set (a
                // whole atlas written for every glyph baked was most of a screen's first frame).
                // The bitmap's rows come top first; the atlas stores rows bottom first, like every texture.
                for (int ty = page.penY - kGap; ty < page.penY + h + kGap; ++ty)
                    for (int tx = page.penX - kGap; tx < page.penX + w + kGap; ++tx) {
                        // Flips the rows: for h = 10 the lowest atlas row of the glyph reads
                        // bitmap row 9 and the highest reads row 0.
                        const int row = h - 1 - (ty - page.penY), col = tx - page.penX;
                        const bool inside = row >= 0 && row < h && col >= 0 && col < w;
                        const std::uint8_t a = inside ? bitmap.coverage[static_cast<std::size_t>(row) * w + col] : 0;
                        page.texture->SetPixel(tx, ty, Color(1.0f, 1.0f, 1.0f, a / 255.0f));
                    }
                const float n = static_cast<float>(kAtlasSize);
                glyph.box = {static_cast<float>(bitmap.left), static_cast<float>(bitmap.top - h),
                             static_cast<float>(bitmap.left + w), static_cast<float>(bitmap.top)};
                glyph.uv = {page.penX / n, page.penY / n, (page.penX + w) / n, (page.penY + h) / n};
                glyph.present = true;
                // Neighbours share one gap: a glyph 10 wide at 1 moves the pen to 12, and the next
                // writes from column 11.
                page.penX += w + kGap;
                page.shelfHeight = std::max(page.shelfHeight, h);
                page.dirty = true;
            }
        }
    }
    page.glyphs.emplace(key, glyph);
    return glyph;
}

const std::shared_ptr<Texture2D>& Font::Atlas(int pixelSize) {
    Page& page = PageFor(pixelSize);
    if (page.dirty) {
        page.texture->Apply();
        page.dirty = false;
    }
    return page.texture;
}

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The leading bits give the count of continuation bytes: 0xC3 >> 5 is 6, so one follows. A
        // stray continuation byte matches no pattern and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask drops the length bits: with one extra byte it is 0x1F, so 0xC3 leaves 3, and
        // 0xA9 then makes it 0xE9.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips just the lead byte, so a good character right after it is still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

} // namespace engine
