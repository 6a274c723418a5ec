#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class FontFace;

/// The fonts installed on the system, found through fontconfig, as the fall-back for glyphs
/// a text's own font lacks. For a code point it answers the face fontconfig ranks best for it
/// among the Noto and DejaVu families (any installed family when neither covers it), with
/// the preferred language deciding between the Chinese, Japanese and Korean forms of shared
/// characters. A face opened already that has the glyph answers first, so one text keeps one
/// face and fontconfig is asked once per script rather than per character. Answers and faces
/// are kept for the life of the process. Main thread only.
class SystemFonts {
public:
    /// The language whose letter forms win ("ja", "zh-CN", "zh-TW", "ko", ...; empty: the
    /// system's own choice). Set once at start, before the first text is drawn.
    static void SetPreferredLanguage(std::string language);
    [[nodiscard]] static const std::string& preferredLanguage();

    /// A face that has a glyph for `codepoint`; null when no installed font covers it.
    [[nodiscard]] static FontFace* FaceFor(char32_t codepoint);
    /// The file and face index fontconfig chose for `codepoint` (empty path when none).
    [[nodiscard]] static std::pair<std::filesystem::path, int> FileFor(char32_t codepoint);

private:
    static SystemFonts& Get();
    FontFace* Open(const std::filesystem::path& file, int index);

    std::string language_;
    std::unordered_map<char32_t, FontFace*> byCodepoint_;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces_;
    std::vector<FontFace*> opened_;  ///< in the order opened
};

} // namespace engine
