#include "online/Translation.h"

#include "online/OnlineEnvironment.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

std::unique_ptr<Translation>& Slot()
{
    static std::unique_ptr<Translation> instance;
    return instance;
}

// Extra folders under "Common/Translation/" and under the game's "/Translation/".
const std::vector<std::string> kAdditionalCommonFiles = {};
const std::vector<std::string> kAdditionalFiles = {"Shared"};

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
        slot.reset(new Translation());
    }
    return *slot;
}

void Translation::Recreate()
{
    Slot().reset(new Translation());
}

Translation::Translation() : language_(LanguageFor(OnlineEnvironment::Get().systemLanguage))
{
    const std::string& root = OnlineEnvironment::Get().resourceRoot;
    Apply("Common/Translation/" + language_);
    Apply(root + "/Translation/" + language_);
    for (const auto& name : kAdditionalCommonFiles) {
        Apply("Common/Translation/" + name + "/" + language_);
    }
    for (const auto& name : kAdditionalFiles) {
        Apply(root + "/Translation/" + name + "/" + language_);
    }
    ApplyOverride();
}

void Translation::Apply(const std::string& resource)
{
    const auto text = OnlineEnvironment::Get().LoadTextResource(resource);
    if (!text) {
        return;
    }
    auto table = ParseTable(*text);
    if (!table) {
        return;
    }
    if (!lookupTable_) {
        lookupTable_ = std::move(table);
        return;
    }
    for (auto& [key, value] : *table) {
        (*lookupTable_)[key] = std::move(value);
    }
}

void Translation::ApplyOverride()
{
    try {
        const auto& env = OnlineEnvironment::Get();
        const auto folder = env.filesDir / "translations" / language_;
        std::filesystem::create_directories(folder);
        std::filesystem::directory_iterator it(folder);
        if (it == std::filesystem::directory_iterator()) {
            return;
        }
        const auto file = it->path();
        if (!IsNewerVersion(file.stem().string(), env.appVersion)) {
            std::filesystem::remove(file);
            return;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto table = ParseTable(text.str());
        if (!in || !table) {
            return;
        }
        if (!lookupTable_) {
            lookupTable_.emplace();
        }
        for (auto& [key, value] : *table) {
            (*lookupTable_)[key] = std::move(value);
        }
    } catch (const std::exception&) {
        // A broken override leaves the table as it was.
    }
}

std::string Translation::Get(const std::optional<std::string>& key)
{
    const auto& table = Instance().lookupTable_;
    if (!key || !table) {
        return {};
    }
    auto it = table->find(*key);
    return it != table->end() ? it->second : std::string();
}

std::string Translation::Str(const std::optional<std::string>& input)
{
    if (!input) {
        return {};
    }
    if (input->rfind(KEY_PREFIX, 0) == 0) {
        return Get(input->substr(4));
    }
    return *input;
}

std::string Translation::Format(const std::string& key, const std::vector<std::string>& values)
{
    return FormatText(Get(key), values);
}

std::string Translation::FormatText(const std::string& format, const std::vector<std::string>& values)
{
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const auto close = format.find('}', i);
            if (close != std::string::npos) {
                const std::string inner = format.substr(i + 1, close - i - 1);
                const std::string digits = inner.substr(0, inner.find_first_of(",:"));
                if (!digits.empty() && digits.size() < 6 &&
                    digits.find_first_not_of("0123456789") == std::string::npos) {
                    const auto index = static_cast<std::size_t>(std::stoul(digits));
                    if (index < values.size()) {
                        out += values[index];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += c;
    }
    return out;
}

const std::string& Translation::Language()
{
    return Instance().language_;
}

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
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object()) {
        return std::nullopt;
    }
    std::map<std::string, std::string> table;
    for (const auto& [key, value] : doc.items()) {
        table[key] = value.is_string() ? value.get<std::string>() : std::string();
    }
    return table;
}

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
