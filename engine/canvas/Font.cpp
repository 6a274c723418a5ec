#include "engine/canvas/Font.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
constexpr int kAtlasSize = 1024;
constexpr int kGap = 1;  // empty pixels around each glyph, so filtering never bleeds
} // namespace

struct Font::Info {
    stbtt_fontinfo font{};
    int ascent = 0, descent = 0, lineGap = 0;
};

struct Font::Page {
    std::shared_ptr<Texture2D> texture;
    std::vector<Color32> pixels;
    std::unordered_map<char32_t, Glyph> glyphs;
    int penX = kGap, penY = kGap, shelfHeight = 0;
    bool dirty = false;
};

Font::Font(std::vector<std::uint8_t> ttf) : ttf_(std::move(ttf)), info_(std::make_unique<Info>()) {
    const int offset = ttf_.empty() ? -1 : stbtt_GetFontOffsetForIndex(ttf_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info_->font, ttf_.data(), offset))
        throw std::invalid_argument("not a TrueType font");
    stbtt_GetFontVMetrics(&info_->font, &info_->ascent, &info_->descent, &info_->lineGap);
}

Font::~Font() = default;

std::shared_ptr<Font> Font::Default() { return Resources::Load<Font>("Common/Fonts/DejaVuSans"); }

std::shared_ptr<Asset> Font::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return std::make_shared<Font>(std::move(bytes));
    } catch (const std::invalid_argument& e) {
        throw LoadError(file.string() + ": " + e.what());
    }
}

float Font::Ascent(float size) const {
    return static_cast<float>(info_->ascent) * stbtt_ScaleForMappingEmToPixels(&info_->font, size);
}

float Font::Descent(float size) const {
    return static_cast<float>(info_->descent) * stbtt_ScaleForMappingEmToPixels(&info_->font, size);
}

float Font::LineHeight(float size) const {
    return static_cast<float>(info_->ascent - info_->descent + info_->lineGap) *
           stbtt_ScaleForMappingEmToPixels(&info_->font, size);
}

float Font::Advance(char32_t codepoint, char32_t next, float size) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(codepoint), &advance, &bearing);
    if (next) advance += stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(codepoint), static_cast<int>(next));
    return static_cast<float>(advance) * stbtt_ScaleForMappingEmToPixels(&info_->font, size);
}

Font::Page& Font::PageFor(int pixelSize) {
    auto& page = pages_[pixelSize];
    if (!page) {
        page = std::make_unique<Page>();
        page->texture = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
        page->pixels.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, Color32{255, 255, 255, 0});
        page->dirty = true;
    }
    return *page;
}

Font::Glyph Font::GetGlyph(char32_t codepoint, int pixelSize) {
    Page& page = PageFor(pixelSize);
    if (auto it = page.glyphs.find(codepoint); it != page.glyphs.end()) return it->second;
    Glyph glyph;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info_->font, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0 && w + 2 * kGap <= kAtlasSize) {
        if (page.penX + w + kGap > kAtlasSize) {
            page.penX = kGap;
            page.penY += page.shelfHeight + kGap;
            page.shelfHeight = 0;
        }
        if (page.penY + h + kGap <= kAtlasSize) {
            std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * h);
            stbtt_MakeCodepointBitmap(&info_->font, bitmap.data(), w, h, w, scale, scale, static_cast<int>(codepoint));
            // stb writes rows top first; the atlas stores rows bottom first, like every texture.
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col) {
                    const int ty = page.penY + (h - 1 - row);
                    page.pixels[static_cast<std::size_t>(ty) * kAtlasSize + page.penX + col].a =
                        bitmap[static_cast<std::size_t>(row) * w + col];
                }
            const float n = static_cast<float>(kAtlasSize);
            glyph.box = {static_cast<float>(x0), static_cast<float>(-y1), static_cast<float>(x1), static_cast<float>(-y0)};
            glyph.uv = {page.penX / n, page.penY / n, (page.penX + w) / n, (page.penY + h) / n};
            glyph.present = true;
            page.penX += w + kGap;
            page.shelfHeight = std::max(page.shelfHeight, h);
            page.dirty = true;
        }
    }
    page.glyphs.emplace(codepoint, glyph);
    return glyph;
}

const std::shared_ptr<Texture2D>& Font::Atlas(int pixelSize) {
    Page& page = PageFor(pixelSize);
    if (page.dirty) {
        page.texture->SetPixels32(page.pixels);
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
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

} // namespace engine
