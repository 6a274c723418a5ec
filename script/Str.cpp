/*
 * Implements the shared script string and the conversions between UTF-8 and UTF-16. Both
 * converters accept any input: what can't be decoded becomes U+FFFD and reading goes on, so
 * neither reports an error. Runs of ASCII are copied in bulk, and other characters pass through a
 * code point.
 */
#include "script/Str.h"

namespace BriskoScript {

// A block is made even for empty text, which is what keeps "" distinct from the null string.
Str::Str(std::u16string units) : units_(Shared<std::u16string>::Make(std::move(units))) {}

bool Str::AppendIfSole(const std::u16string& tail) {
    // The null string has a count of 0, so it is turned away here too, before the dereference.
    if (units_.use_count() != 1) return false;
    units_->append(tail);
    return true;
}

Str Str::FromUtf8(std::string_view utf8) { return Str(Utf8ToUtf16(utf8)); }

const std::u16string& Str::NoUnits() {
    static const std::u16string empty;
    return empty;
}

std::string Str::ToUtf8() const { return Utf16ToUtf8(Units()); }

bool operator==(const Str& a, const Str& b) {
    // Nulls are settled first because the next line dereferences both sides.
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull();
    // Strings sharing one block are equal without comparing their text.
    return a.units_ == b.units_ || *a.units_ == *b.units_;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // No byte yields more than one unit, so this is enough for the whole result.
    out.reserve(utf8.size());
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    while (i < utf8.size()) {
        const unsigned c = byte(i);
        if (c < 0x80) {  // a run of ASCII, copied as it is
            std::size_t j = i;
            while (j < utf8.size() && byte(j) < 0x80) ++j;
            const std::size_t at = out.size();
            out.resize(at + (j - i));
            for (std::size_t k = i; k < j; ++k) out[at + (k - i)] = static_cast<char16_t>(byte(k));
            i = j;
            continue;
        }
        // These defaults describe a malformed byte: one U+FFFD, and a step of a single byte so
        // that decoding resumes at the very next one.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        int extra = 0;
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { extra = -1; }
        if (extra > 0) {
            bool ok = true;
            for (int k = 1; ok && k <= extra; ++k) {
                if (i + static_cast<std::size_t>(k) >= utf8.size() || (byte(i + k) & 0xC0) != 0x80) ok = false;
                else cp = (cp << 6) | (byte(i + k) & 0x3F);
            }
            // The smallest code point each length may encode, indexed by the continuation bytes.
            // C0 AF decodes to 0x2F, below the 0x80 needed for two bytes, so it is refused; AF
            // alone is then malformed too, giving two U+FFFD.
            static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
            if (ok && cp >= minimum[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                len = 1 + extra;
            } else {
                cp = 0xFFFD;
            }
        }
        // Beyond the 16-bit range a surrogate pair is needed. U+1F600 less 0x10000 is 0xF600; its
        // upper bits 0x3D give D83D and its low ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] < 0x80) {  // a run of ASCII, copied as it is
            std::size_t j = i;
            while (j < units.size() && units[j] < 0x80) ++j;
            const std::size_t at = out.size();
            out.resize(at + (j - i));
            for (std::size_t k = i; k < j; ++k) out[at + (k - i)] = static_cast<char>(units[k]);
            // Stops one short, because the loop's own increment still follows.
            i = j - 1;
            continue;
        }
        char32_t cp = units[i];
        // A high surrogate counts only with a low one right after it, and the pair uses up both
        // units. Either kind alone falls to the branch below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace BriskoScript
