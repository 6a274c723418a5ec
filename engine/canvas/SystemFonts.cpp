/*
 * Answers which installed font face can draw a code point, trying the cheapest source first.
 * FaceFor looks in the answer cache, then among the faces in use, and only then lets FileFor run a
 * fontconfig search and Open load the result. The single instance owns the faces, while the cache
 * and the in-use list hold plain pointers to them. Changing the language empties those two but
 * keeps the faces, so pointers handed out earlier stay valid.
 */
#include "engine/canvas/SystemFonts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include <fontconfig/fontconfig.h>

#include "engine/canvas/FontFace.h"

namespace engine {
namespace {

// fontconfig names languages in lower case with a hyphen ("zh-cn").
std::string FcLanguage(std::string language) {
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return language;
}

bool Preferred(FcPattern* font) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family) return false;
    const std::string name(reinterpret_cast<const char*>(family));
    // rfind with position 0 is a prefix test, so "Noto Sans" and "Noto Serif" both count. Only the
    // font's first family name is looked at.
    return name.rfind("Noto", 0) == 0 || name.rfind("DejaVu", 0) == 0;
}

} // namespace

SystemFonts& SystemFonts::Get() {
    static SystemFonts fonts;
    return fonts;
}

void SystemFonts::SetPreferredLanguage(std::string language) {
    auto& fonts = Get();
    // Setting the same language again keeps the cached answers.
    if (fonts.language_ == language) return;
    fonts.language_ = std::move(language);
    fonts.byCodepoint_.clear();
    fonts.opened_.clear();  // the faces stay open; the next answers are asked afresh
}

const std::string& SystemFonts::preferredLanguage() { return Get().language_; }

std::pair<std::filesystem::path, int> SystemFonts::FileFor(char32_t codepoint) {
    // fontconfig's configuration lives until the process ends; FcFini hands it back then.
    static const bool ready = [] {
        // Runs once per process. If fontconfig cannot start, this and every later call return an
        // empty path, which FaceFor treats as no font.
        if (!FcInit()) return false;
        std::atexit([] { FcFini(); });
        return true;
    }();
    if (!ready) return {};
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(codepoint));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    for (const char* family : {"Noto Sans", "DejaVu Sans"})
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    const std::string language = FcLanguage(Get().language_);
    if (!language.empty()) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    // Both substitutions must be applied to the pattern before sorting: first the configuration's
    // rules, then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps fonts that add no new coverage, and the list is ranked rather than filtered,
    // so the loop below tests each font for the character itself.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::pair<std::filesystem::path, int> chosen;
    if (sorted) {
        // The best-ranked covering font of the preferred families, else of any family.
        for (bool preferredOnly : {true, false}) {
            for (int i = 0; i < sorted->nfont && chosen.first.empty(); ++i) {
                FcPattern* font = sorted->fonts[i];
                FcCharSet* has = nullptr;
                FcChar8* file = nullptr;
                int index = 0;
                // The character set and file name returned here belong to the font pattern and are
                // not freed; the path is copied into the result before the set is destroyed.
                if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch ||
                    !FcCharSetHasChar(has, static_cast<FcChar32>(codepoint)) ||
                    FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || (preferredOnly && !Preferred(font)))
                    continue;
                FcPatternGetInteger(font, FC_INDEX, 0, &index);
                chosen = {reinterpret_cast<const char*>(file), index};
            }
            if (!chosen.first.empty()) break;
        }
        FcFontSetDestroy(sorted);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return chosen;
}

FontFace* SystemFonts::Open(const std::filesystem::path& file, int index) {
    // The lookup creates an empty slot when the key is new. A failed open leaves it empty, so a
    // later call for the same file tries again.
    auto& slot = faces_[{file.string(), index}];
    if (!slot) {
        try {
            slot = std::make_unique<FontFace>(file, index);
        } catch (const std::exception&) {
            return nullptr;  // unreadable: as if not installed
        }
    }
    // After a language change a face can be loaded yet absent from this list, so it is added back
    // when chosen again, and never twice.
    if (std::find(opened_.begin(), opened_.end(), slot.get()) == opened_.end()) opened_.push_back(slot.get());
    return slot.get();
}

FontFace* SystemFonts::FaceFor(char32_t codepoint) {
    auto& fonts = Get();
    // A stored null is an answer too: it spares another search for a character no font could
    // supply.
    if (auto it = fonts.byCodepoint_.find(codepoint); it != fonts.byCodepoint_.end()) return it->second;
    for (FontFace* open : fonts.opened_)
        if (open->HasGlyph(codepoint)) return fonts.byCodepoint_[codepoint] = open;
    const auto [file, index] = FileFor(codepoint);
    FontFace* face = file.empty() ? nullptr : fonts.Open(file, index);
    // The opened face has the last word, in case its glyphs differ from the coverage fontconfig
    // reported.
    if (face && !face->HasGlyph(codepoint)) face = nullptr;
    fonts.byCodepoint_[codepoint] = face;
    return face;
}

} // namespace engine
