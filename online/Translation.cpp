/*
 * Looks up display texts by key and fills their placeholders. A single instance holds the language
 * code, its culture and one merged key table; its constructor picks the language, merges the
 * resource layers and then tries the override file. A lookup goes from Str to Get to that table,
 * and Format hands the found text to FormatText, which writes numbers through the culture. The
 * environment is read while the instance is built, so it must be filled before the first use.
 */
#include "online/Translation.h"

#include "core/Global.h"
#include "core/SessionReport.h"
#include "engine/canvas/SystemFonts.h"
#include "engine/canvas/Text.h"
#include "online/BriskoKey.h"
#include "online/OnlineEnvironment.h"
#include "online/PrivateFolder.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

// Owns the instance; Instance fills the slot when it is empty and Recreate replaces what it holds.
std::unique_ptr<Translation>& Slot()
{
    static std::unique_ptr<Translation> instance;
    return instance;
}

// Splits at the dots and accepts only whole, non-negative parts: "1.10" gives {1, 10}, while
// "1.2b" throws because stoi uses one of the two characters of "2b". stoi itself throws on an
// empty or too large part.
std::vector<int> ParseVersion(const std::string& text)
{
    std::vector<int> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, '.')) {
        std::size_t used = 0;
        const int value = std::stoi(part, &used);
        if (used != part.size() || value < 0) {
            throw std::invalid_argument("bad version component: " + part);
        }
        parts.push_back(value);
    }
    if (parts.empty()) {
        throw std::invalid_argument("empty version");
    }
    return parts;
}

}  // namespace

const std::vector<std::string> Translation::ValidLanguages = {
    "en", "cs", "zh-CN", "ja", "fr", "de", "ko", "it", "ru", "zh-TW", "sv", "da", "vi", "id", "th", "es", "no", "pt-PT"};

Translation& Translation::Instance()
{
    auto& slot = Slot();
    if (!slot) {
        // The constructor is private, so std::make_unique could not call it.
        slot.reset(new Translation());
    }
    return *slot;
}

void Translation::Start()
{
    // Comes first so that the Language call below reads the new instance. The lambda keeps no
    // reference to it and looks the instance up on each call, so it also works after a later
    // Recreate.
    Recreate();
    engine::Text::resolveKey = [](const std::string& text) { return Str(text); };
    // Shared Han characters take the letter forms of the player's language.
    engine::SystemFonts::SetPreferredLanguage(Language());
}

// The new instance is complete before the old one is destroyed. References obtained earlier from
// Language or CultureInfo are invalid afterwards.
void Translation::Recreate()
{
    Slot().reset(new Translation());
}

// Relies on the declaration order of the members: language_ is initialised first because the
// culture and the table are chosen by it. Nothing called from here may use Instance, since on
// first use the slot is still empty and a second construction would begin.
Translation::Translation()
    : language_(LanguageFor(OnlineEnvironment::Get().systemLanguage)), culture_(TranslationCulture::For(language_)),
      lookupTable_(Layers(language_))
{
    ApplyOverride();
}

// Applies the layers from general to specific, so a later text replaces an earlier one with the
// same key. A resource that is missing or does not parse is skipped; if none applies, the result
// is nullopt rather than an empty table.
std::optional<std::map<std::string, std::string>> Translation::Layers(const std::string& code)
{
    std::optional<std::map<std::string, std::string>> table;
    const std::string& root = OnlineEnvironment::Get().resourceRoot;
    auto apply = [&table](const std::string& resource) {
        const auto text = OnlineEnvironment::Get().LoadTextResource(resource);
        if (auto layer = text ? ParseTable(*text) : std::nullopt) {
            Merge(table, std::move(*layer));
        }
    };
    apply("Common/Translation/" + code);
    apply(root + "/Translation/" + code);
    // Without an application object only the two base layers count.
    if (Global::instance != nullptr) {
        for (const auto& name : Global::instance->GetAdditionalCommonTranslationFiles()) {
            apply("Common/Translation/" + name + "/" + code);
        }
        for (const auto& name : Global::instance->GetAdditionalTranslationFiles()) {
            apply(root + "/Translation/" + name + "/" + code);
        }
    }
    return table;
}

// Reads and parses the resources again on each call and leaves the running instance alone, so any
// language can be asked for.
std::map<std::string, std::string> Translation::ResourceTable(const std::string& code)
{
    return Layers(code).value_or(std::map<std::string, std::string>{});
}

// The first table is moved in whole. Later ones overwrite key by key, also with an empty text,
// which Get then treats as missing.
void Translation::Merge(std::optional<std::map<std::string, std::string>>& into, std::map<std::string, std::string> table)
{
    if (!into) {
        into = std::move(table);
        return;
    }
    for (auto& [key, value] : table) {
        (*into)[key] = std::move(value);
    }
}

// Merges only at the very end, after the checks on folders, version, file type and signature, so
// each early return leaves the resource table unchanged. The folders are ensured from the outside
// in.
void Translation::ApplyOverride()
{
    try {
        const auto& env = OnlineEnvironment::Get();
        const auto folder = env.filesDir / "translations" / language_;
        // Another local user must not be able to put a table there.
        if (!PrivateFolder::Ensure(env.filesDir) || !PrivateFolder::Ensure(env.filesDir / "translations") ||
            !PrivateFolder::Ensure(folder)) {
            return;
        }
        // Only one entry is considered, the first that the iterator yields.
        std::filesystem::directory_iterator it(folder);
        if (it == std::filesystem::directory_iterator()) {
            return;
        }
        const auto file = it->path();
        // The stem is the version: with app version "1.2", the file "1.2.json" is not newer and is
        // deleted, while "1.3.json" goes on. A stem that is no version throws, which ends in the
        // catch below with the file still there.
        if (!IsNewerVersion(file.stem().string(), env.appVersion)) {
            std::filesystem::remove(file);
            return;
        }
        // symlink_status describes the entry itself, so a link is refused even when it leads to a
        // regular file.
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) {
            return;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in) {
            return;
        }
        // An override is a downloaded table: only a signed one is applied.
        const auto body = BriskoKey::GetVerifiedString(text.str());
        auto table = body ? ParseTable(*body) : std::nullopt;
        if (table) {
            Merge(lookupTable_, std::move(*table));
        }
    } catch (const std::exception&) {
        // A broken override leaves the table as it was.
    }
}

std::string Translation::Get(const std::optional<std::string>& key)
{
    const auto& table = Instance().lookupTable_;
    // Having no key is not the same as a missing text, so it is not counted in the session report.
    if (!key) {
        return {};
    }
    const std::string* text = nullptr;
    if (table) {
        const auto it = table->find(*key);
        text = it != table->end() ? &it->second : nullptr;
    }
    // An empty text counts as missing too; ParseTable stores one for a value that is no string.
    if (text == nullptr || text->empty()) {
        // A label that would show nothing: the session report names the key.
        SessionReport::Count("missingKeys", *key);
        return {};
    }
    return *text;
}

std::string Translation::Str(const std::optional<std::string>& input)
{
    if (!input) {
        return {};
    }
    // Searching backwards from position 0 can match only at the very start, so the prefix inside a
    // text has no effect.
    if (input->rfind(KEY_PREFIX, 0) == 0) {
        // 4 is the length of KEY_PREFIX and must change with it: "t9n:home.play" gives the key
        // "home.play".
        return Get(input->substr(4));
    }
    return *input;
}

std::string Translation::Format(const std::string& key, const std::vector<Arg>& values)
{
    return FormatText(Get(key), values);
}

std::string Translation::FormatText(const std::string& format, const std::vector<Arg>& values)
{
    return FormatText(format, values, CultureInfo());
}

// Goes through the format once and never scans an inserted value, so braces inside a value stay as
// they are. Whatever is not a valid placeholder is copied character by character.
std::string Translation::FormatText(const std::string& format, const std::vector<Arg>& values,
                                    const TranslationCulture& culture)
{
    // A text argument ignores the format after the colon; only numbers use it.
    auto write = [&culture](const Arg& arg, const std::string& spec) -> std::string {
        if (const auto* text = std::get_if<std::string>(&arg.value)) {
            return *text;
        }
        if (const auto* whole = std::get_if<long long>(&arg.value)) {
            return culture.FormatInteger(*whole, spec);
        }
        return culture.FormatNumber(std::get<double>(arg.value), spec);
    };
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Tested before placeholders, so "{{0}}" becomes "{0}" and takes no value.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const auto close = format.find('}', i);
            if (close != std::string::npos) {
                const std::string inner = format.substr(i + 1, close - i - 1);
                // For "{0,5:N0}" the digits are "0" and the format is "N0"; the part between comma
                // and colon is not used.
                const auto mark = inner.find_first_of(",:");
                const std::string digits = inner.substr(0, mark);
                const auto colon = inner.find(':');
                const std::string spec = colon == std::string::npos ? std::string() : inner.substr(colon + 1);
                // At most five digits keep stoul within range, and the digit test keeps it from
                // throwing on other text.
                if (!digits.empty() && digits.size() < 6 &&
                    digits.find_first_not_of("0123456789") == std::string::npos) {
                    const auto index = static_cast<std::size_t>(std::stoul(digits));
                    if (index < values.size()) {
                        out += write(values[index], spec);
                        // Moves to the closing brace; the loop's own increment then steps past it.
                        i = close;
                        continue;
                    }
                }
            }
        }
        // With a single value, "{1}" fails the index test: its opening brace is copied here and
        // the rest follows as ordinary characters.
        out += c;
    }
    return out;
}

const std::string& Translation::Language()
{
    return Instance().language_;
}

const TranslationCulture& Translation::CultureInfo()
{
    return Instance().culture_;
}

// The names must match exactly. Each code here also stands in ValidLanguages and in the table of
// TranslationCulture::For, so a new language needs an entry in all three.
std::string Translation::LanguageFor(const std::string& systemLanguage)
{
    static const std::map<std::string, std::string> codes = {
        {"Czech", "cs"},      {"Danish", "da"},    {"English", "en"},    {"French", "fr"},
        {"German", "de"},     {"Indonesian", "id"}, {"Italian", "it"},   {"Japanese", "ja"},
        {"Korean", "ko"},     {"Norwegian", "no"}, {"Portuguese", "pt-PT"}, {"Russian", "ru"},
        {"Spanish", "es"},    {"Swedish", "sv"},   {"Thai", "th"},       {"Vietnamese", "vi"},
        {"ChineseSimplified", "zh-CN"},             {"ChineseTraditional", "zh-TW"}};
    auto it = codes.find(systemLanguage);
    return it != codes.end() ? it->second : "en";
}

std::optional<std::map<std::string, std::string>> Translation::ParseTable(const std::string& json)
{
    // The last argument turns off exceptions: broken JSON gives a discarded value, which is no
    // object and so ends in nullopt like an array would.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object()) {
        return std::nullopt;
    }
    std::map<std::string, std::string> table;
    for (const auto& [key, value] : doc.items()) {
        // The key is kept even when its value is no string, so in a later layer it blanks the text
        // of an earlier one.
        table[key] = value.is_string() ? value.get<std::string>() : std::string();
    }
    return table;
}

// Parts compare as numbers, so "1.10" is newer than "1.9". The filler -1 makes "1.0" newer than
// "1", since 0 is compared with -1 at the second part. Equal versions give false, and
// ApplyOverride then deletes the file.
bool Translation::IsNewerVersion(const std::string& version, const std::string& than)
{
    const auto a = ParseVersion(version);
    const auto b = ParseVersion(than);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a[i] : -1;
        const int y = i < b.size() ? b[i] : -1;
        if (x != y) {
            return x > y;
        }
    }
    return false;
}
