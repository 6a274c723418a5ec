#pragma once

#include <string>

/// How numbers are written in one of the game's languages: the culture a translated format
/// text is filled under. Placeholders may carry a format after a colon, as in "{0:N0}":
/// none or "G" writes a whole number plainly and a fraction with the culture's decimal mark;
/// "Nn" groups thousands with n decimals (default 2); "Fn" writes n decimals (default 2);
/// "Dn" pads a whole number with zeros to n digits. An unknown format writes the value as "G".
class TranslationCulture {
public:
    /// The culture of a language code ("en", "de", "pt-PT", ...); "en-US" for any other code.
    [[nodiscard]] static TranslationCulture For(const std::string& languageCode);

    std::string name = "en-US";       ///< the specific culture, e.g. "de-DE"
    std::string decimalSeparator = ".";
    std::string groupSeparator = ","; ///< UTF-8; a no-break space in several languages

    /// `value` written with the format `spec` (the text after the colon, may be empty).
    [[nodiscard]] std::string FormatInteger(long long value, const std::string& spec) const;
    [[nodiscard]] std::string FormatNumber(double value, const std::string& spec) const;
};
