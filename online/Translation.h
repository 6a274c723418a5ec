#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "online/TranslationCulture.h"

/// The display texts of the current language.
///
/// Created on first use (the game's start-up uses it first): the language is chosen once
/// from the system language (default "en"), and the table is merged from the text resources
/// "Common/Translation/<code>", "<root>/Translation/<code>", the application object's
/// additional folders ("<root>/Translation/Shared/<code>" in this game), and last an
/// override file in the app's files folder ("translations/<code>/<version>.json") when its
/// version is newer than the app's. The override is downloaded content, so it is applied only
/// when it is a signed text that verifies and its folders are private to the user. Main thread
/// only.
class Translation {
public:
    /// One value for a format: a text, a whole number or a fraction (numbers are written
    /// under the language's culture).
    struct Arg {
        Arg(std::string text) : value(std::move(text)) {}
        Arg(const char* text) : value(std::string(text)) {}
        Arg(int number) : value(static_cast<long long>(number)) {}
        Arg(long number) : value(static_cast<long long>(number)) {}
        Arg(long long number) : value(number) {}
        Arg(unsigned number) : value(static_cast<long long>(number)) {}
        Arg(unsigned long number) : value(static_cast<long long>(number)) {}
        Arg(float number) : value(static_cast<double>(number)) {}
        Arg(double number) : value(number) {}
        std::variant<std::string, long long, double> value;
    };

    /// The 18 language codes, in their fixed order.
    static const std::vector<std::string> ValidLanguages;
    /// Prefix that marks a text in data as a translation key.
    static constexpr const char* KEY_PREFIX = "t9n:";

    /// The key's text; the empty text when the key is none or missing, or no table exists.
    [[nodiscard]] static std::string Get(const std::optional<std::string>& key);
    /// None gives the empty text; "t9n:<key>" gives Get(key); anything else is returned unchanged.
    [[nodiscard]] static std::string Str(const std::optional<std::string>& input);
    /// The key's text with "{0}", "{1}", ... (also "{0:N0}" and the like, see
    /// `TranslationCulture`) replaced by `values` under the language's culture; placeholders
    /// without a value stay as written; "{{" and "}}" stand for braces.
    [[nodiscard]] static std::string Format(const std::string& key, const std::vector<Arg>& values);
    /// The chosen language code, e.g. "en" or "zh-CN".
    [[nodiscard]] static const std::string& Language();
    /// The language's culture (number marks).
    [[nodiscard]] static const TranslationCulture& CultureInfo();

    /// The code for a system language as the engine names it ("English", "ChineseSimplified", ...).
    [[nodiscard]] static std::string LanguageFor(const std::string& systemLanguage);
    /// One table: the top-level object's text values by key; none for text that is no object.
    [[nodiscard]] static std::optional<std::map<std::string, std::string>> ParseTable(const std::string& json);
    /// A language's table as the game's text resources give it (every layer but the
    /// override); empty when the language has none. The session report compares the texts on
    /// screen with the English one.
    [[nodiscard]] static std::map<std::string, std::string> ResourceTable(const std::string& code);
    /// Dotted version comparison; a missing component counts lower than 0. Throws on a
    /// component that is no number.
    [[nodiscard]] static bool IsNewerVersion(const std::string& version, const std::string& than);
    /// Fills placeholders of `format` as `Format` does, under the current culture.
    [[nodiscard]] static std::string FormatText(const std::string& format, const std::vector<Arg>& values);
    /// The same under `culture`.
    [[nodiscard]] static std::string FormatText(const std::string& format, const std::vector<Arg>& values,
                                                const TranslationCulture& culture);

    /// The game's start-up: chooses the language and builds the table from the environment
    /// as it is now, and lets content texts written "t9n:<key>" show that key's text.
    static void Start();
    /// Builds the singleton again from the current environment (start-up of tests only:
    /// the game never switches language while it runs).
    static void Recreate();

private:
    Translation();
    static Translation& Instance();
    /// Layers 1 to 4 (the text resources) of a language merged; none without any table.
    static std::optional<std::map<std::string, std::string>> Layers(const std::string& code);
    static void Merge(std::optional<std::map<std::string, std::string>>& into, std::map<std::string, std::string> table);
    void ApplyOverride();

    std::string language_;
    TranslationCulture culture_;
    std::optional<std::map<std::string, std::string>> lookupTable_;
};
