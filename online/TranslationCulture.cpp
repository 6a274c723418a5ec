/*
 * Writes whole numbers and fractions with a language's marks, following a short format such as
 * "N2" or "D3". A fixed table gives the marks for a language code. Both format methods split the
 * format into a letter and a digit count, build the digits without a sign, and add grouping,
 * decimal mark and sign afterwards. The marks are strings because a no-break space takes two bytes
 * in UTF-8.
 */
#include "online/TranslationCulture.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include <fmt/format.h>

namespace {

constexpr const char* kNoBreakSpace = "\u00a0";

// The digits of a format like "N2": the precision, or `fallback` when none is written.
int Precision(const std::string& spec, int fallback)
{
    // One letter with one or two digits is accepted, which keeps the result between 0 and 99. "N",
    // "N100" and "Nx" give the fallback.
    if (spec.size() < 2 || spec.size() > 3) {
        return fallback;
    }
    for (std::size_t i = 1; i < spec.size(); ++i) {
        if (spec[i] < '0' || spec[i] > '9') {
            return fallback;
        }
    }
    return std::atoi(spec.c_str() + 1);
}

// Clearing bit 0x20 makes an ASCII letter upper case, so "n0" works like "N0".
char Kind(const std::string& spec)
{
    return spec.empty() ? 'G' : static_cast<char>(spec[0] & ~0x20);
}

// Expects bare digits, because a sign or a decimal mark would be counted as one. "1234567" has n =
// 7, so separators go in before i = 1 and i = 4, where 6 and 3 digits remain: "1,234,567" with a
// comma.
std::string Grouped(const std::string& digits, const std::string& separator)
{
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out += separator;
        }
        out += digits[i];
    }
    return out;
}

}  // namespace

TranslationCulture TranslationCulture::For(const std::string& code)
{
    struct Marks {
        const char* name;
        const char* decimal;
        const char* group;
    };
    static const std::map<std::string, Marks> cultures = {
        {"en", {"en-US", ".", ","}},          {"cs", {"cs-CZ", ",", kNoBreakSpace}}, {"zh-CN", {"zh-CN", ".", ","}},
        {"ja", {"ja-JP", ".", ","}},          {"fr", {"fr-FR", ",", kNoBreakSpace}}, {"de", {"de-DE", ",", "."}},
        {"ko", {"ko-KR", ".", ","}},          {"it", {"it-IT", ",", "."}},           {"ru", {"ru-RU", ",", kNoBreakSpace}},
        {"zh-TW", {"zh-TW", ".", ","}},       {"sv", {"sv-SE", ",", kNoBreakSpace}}, {"da", {"da-DK", ",", "."}},
        {"vi", {"vi-VN", ",", "."}},          {"id", {"id-ID", ",", "."}},           {"th", {"th-TH", ".", ","}},
        {"es", {"es-ES", ",", "."}},          {"no", {"nb-NO", ",", kNoBreakSpace}}, {"pt-PT", {"pt-PT", ",", kNoBreakSpace}},
    };
    TranslationCulture culture;
    if (const auto it = cultures.find(code); it != cultures.end()) {
        culture.name = it->second.name;
        culture.decimalSeparator = it->second.decimal;
        culture.groupSeparator = it->second.group;
    }
    return culture;
}

std::string TranslationCulture::FormatInteger(long long value, const std::string& spec) const
{
    const std::string sign = value < 0 ? "-" : "";
    // Negating as unsigned also works for the smallest long long, whose magnitude has no signed
    // counterpart.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    switch (Kind(spec)) {
    // A whole number has no fraction, so the decimals are zeros: -1234 with "N" gives "-1,234.00"
    // under the English marks.
    case 'N': {
        const int decimals = Precision(spec, 2);
        return sign + Grouped(digits, groupSeparator) +
               (decimals > 0 ? decimalSeparator + std::string(static_cast<std::size_t>(decimals), '0') : "");
    }
    case 'F': {
        const int decimals = Precision(spec, 2);
        return sign + digits +
               (decimals > 0 ? decimalSeparator + std::string(static_cast<std::size_t>(decimals), '0') : "");
    }
    // The width counts digits without the sign: -7 with "D3" gives "-007".
    case 'D': {
        const auto width = static_cast<std::size_t>(Precision(spec, 0));
        if (digits.size() < width) {
            digits.insert(0, width - digits.size(), '0');
        }
        return sign + digits;
    }
    default:
        return sign + digits;
    }
}

std::string TranslationCulture::FormatNumber(double value, const std::string& spec) const
{
    // Must come before the rest: these values have no digits to group, and llround has no defined
    // result for them.
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "NaN" : value < 0 ? "-\u221e" : "\u221e";
    }
    const char kind = Kind(spec);
    std::string text;
    if (kind == 'N' || kind == 'F') {
        text = fmt::format("{:.{}f}", std::fabs(value), Precision(spec, 2));
    } else if (kind == 'D') {
        // llround takes halves away from zero, so 2.5 with "D3" becomes 3 and then "003".
        return FormatInteger(std::llround(value), spec);
    } else {
        // Without a precision, fmt writes the shortest digits that read back as the same double.
        text = fmt::format("{}", std::fabs(value));
    }
    // Decided on the rounded text: -0.004 with "N2" gives "0.00", which holds only zeros and the
    // point, so no minus sign is written.
    const bool negative = std::signbit(value) && text.find_first_not_of("0.") != std::string::npos;
    const auto point = text.find('.');
    std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    if (kind == 'N') {
        // Only the part before the point is grouped: 1234.5 with "N1" becomes "1.234,5" under the
        // German marks.
        whole = Grouped(whole, groupSeparator);
    }
    return (negative ? "-" : "") + whole + (fraction.empty() ? "" : decimalSeparator + fraction);
}
