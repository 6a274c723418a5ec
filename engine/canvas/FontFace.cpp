/*
 * Opens one face of a font with FreeType and HarfBuzz over the same bytes and answers in font
 * units, except for bitmaps, which are in pixels. Both constructors fill bytes_ and then call
 * Init, which must succeed before anything else can work. Neither library copies the bytes, so
 * bytes_ must stay unchanged while the handles live; it is declared before handles_ and so is
 * destroyed after them.
 */
#include "engine/canvas/FontFace.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace engine {
namespace {

// The library is started on the first call and shared by every face; if starting throws, the next
// call tries again.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) throw std::runtime_error("FreeType cannot start");
        return made;
    }();
    return library;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read font " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

struct FontFace::Handles {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    // Either handle can still be null here, because Init may throw after making the Handles.
    ~Handles() {
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
    }
};

FontFace::FontFace(std::vector<std::uint8_t> bytes, int index) : bytes_(std::move(bytes)) { Init(index); }

FontFace::FontFace(const std::filesystem::path& file, int index) : bytes_(ReadFile(file)) { Init(index); }

FontFace::~FontFace() = default;

void FontFace::Init(int index) {
    handles_ = std::make_unique<Handles>();
    // The tests run in this order, so FT_IS_SCALABLE sees a face only once it has opened. A throw
    // still releases that face through handles_.
    if (bytes_.empty() ||
        FT_New_Memory_Face(Library(), bytes_.data(), static_cast<FT_Long>(bytes_.size()), index, &handles_->face) != 0 ||
        !FT_IS_SCALABLE(handles_->face))
        throw std::invalid_argument("not a TrueType font");
    FT_Face face = handles_->face;
    // The fallback keeps callers that divide by the em size from dividing by zero.
    unitsPerEm_ = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    ascender_ = face->ascender;
    descender_ = face->descender;
    lineHeight_ = face->height > 0 ? face->height : ascender_ - descender_;
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes_.data()), static_cast<unsigned>(bytes_.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    handles_->font = hb_font_create(hbFace);
    // With the scale equal to the units per em, HarfBuzz reports positions in font units.
    hb_font_set_scale(handles_->font, unitsPerEm_, unitsPerEm_);
    // The font keeps its own reference to the face, and the face to the blob, so these calls give
    // up just the local ones.
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
}

// FreeType returns index 0, the missing-glyph box, for a character the face lacks.
bool FontFace::HasGlyph(char32_t codepoint) const {
    return FT_Get_Char_Index(handles_->face, static_cast<FT_ULong>(codepoint)) != 0;
}

std::vector<FontFace::Shaped> FontFace::Shape(const std::u32string& run, const std::string& language) const {
    std::vector<Shaped> out;
    if (run.empty()) return out;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(run.data()), static_cast<int>(run.size()), 0,
                        static_cast<int>(run.size()));
    // Must come before the direction and language are set below, since those replace parts of the
    // guess.
    hb_buffer_guess_segment_properties(buffer);
    // Interface texts run left to right (none of the game's languages is written right to left).
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    if (!language.empty()) hb_buffer_set_language(buffer, hb_language_from_string(language.c_str(), -1));
    hb_shape(handles_->font, buffer, nullptr, 0);
    unsigned count = 0;
    // After shaping, the codepoint field holds a glyph id, no longer a character.
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        out.push_back({info[i].codepoint, static_cast<float>(pos[i].x_advance),
                       {static_cast<float>(pos[i].x_offset), static_cast<float>(pos[i].y_offset)}, info[i].cluster});
    hb_buffer_destroy(buffer);
    return out;
}

FontFace::Bitmap FontFace::Rasterise(std::uint32_t glyph, int pixelSize) const {
    Bitmap out;
    FT_Face face = handles_->face;
    // Width 0 means the same as the height. On failure the empty bitmap is returned, which
    // Font::GetGlyph treats as nothing to draw.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
        return out;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    // The pixels belong to the face's glyph slot, which the next load overwrites, so they are
    // copied. pitch may exceed the width; the copy is packed.
    for (int row = 0; row < out.height; ++row)
        for (int col = 0; col < out.width; ++col)
            out.coverage[static_cast<std::size_t>(row) * out.width + col] = bitmap.buffer[row * bitmap.pitch + col];
    return out;
}

} // namespace engine
