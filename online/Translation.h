#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

/// The display texts of the current language.
///
/// Created on first use: the language is chosen once from the system language
/// (default "en"), and the table is merged from the text resources
/// "Common/Translation/<code>", "<root>/Translation/<code>", the additional folders
/// "<root>/Translation/Shared/<code>", and last an override file in the app's files
/// folder ("translations/<code>/<version>.json") when its version is newer than the
/// app's. Main thread only.
class Translation {
public:
    /// The 18 language codes, in their fixed order.
    static const std::vector<std::string> ValidLanguages;
    /// Prefix that marks a text in data as a translation key.
    static constexpr const char* KEY_PREFIX = "t9n:";

    /// The key's text; the empty text when the key is none or missing, or no table exists.
    [[nodiscard]] static std::string Get(const std::optional<std::string>& key);
    /// None gives the empty text; "t9n:<key>" gives Get(key); anything else is returned unchanged.
    [[nodiscard]] static std::string Str(const std::optional<std::string>& input);
    /// The key's text with "{0}", "{1}", ... replaced by `values`; placeholders without a
    /// value stay as written; "{{" and "}}" stand for braces.
    [[nodiscard]] static std::string Format(const std::string& key, const std::vector<std::string>& values);
    /// The chosen language code, e.g. "en" or "zh-CN".
    [[nodiscard]] static const std::string& Language();

    /// The code for a system language as the engine names it ("English", "ChineseSimplified", ...).
    [[nodiscard]] static std::string LanguageFor(const std::string& systemLanguage);
    /// One table: the top-level object's text values by key; none for text that is no object.
    [[nodiscard]] static std::optional<std::map<std::string, std::string>> ParseTable(const std::string& json);
    /// Dotted version comparison; a missing component counts lower than 0. Throws on a
    /// component that is no number.
    [[nodiscard]] static bool IsNewerVersion(const std::string& version, const std::string& than);
    /// Fills placeholders of `format` as `Format` does.
    [[nodiscard]] static std::string FormatText(const std::string& format, const std::vector<std::string>& values);

    /// Builds the singleton again from the current environment (start-up of tests only:
    /// the game never switches language while it runs).
    static void Recreate();

private:
    Translation();
    static Translation& Instance();
    void Apply(const std::string& resource);
    void ApplyOverride();

    std::string language_;
    std::optional<std::map<std::string, std::string>> lookupTable_;
};
