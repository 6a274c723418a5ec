/*
 * Works out the data and cache folders, the system's language and country, and an installation
 * identifier from environment variables and the disk. ConfigureFolders fills both folder paths
 * together; a path getter called before it configures them with a default game name. The locale
 * queries read the environment afresh on each call, whereas the identifier is loaded or made once
 * and then kept for the process. It lives in the data folder, so ConfigureFolders has to run
 * before the first request for it if another folder is wanted.
 */
#include "engine/application/Application.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

namespace engine {
namespace {

std::filesystem::path& DataFolder() {
    static std::filesystem::path path;
    return path;
}

std::filesystem::path& CacheFolder() {
    static std::filesystem::path path;
    return path;
}

// An empty HOME counts as unset; the system's temporary folder then takes its place.
std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path XdgOr(const char* variable, const std::filesystem::path& fallback) {
    const char* value = std::getenv(variable);
    if (value && *value && std::filesystem::path(value).is_absolute()) return value;
    return fallback;
}

// "de_DE.UTF-8" -> language "de", country "DE".
std::string LocaleName() {
    // The first non-empty variable wins, so LC_ALL="" with LANG="th_TH.UTF-8" yields the Thai
    // locale.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return {};
}

// Compares ASCII ranges by hand, so the result does not depend on the C locale and negative char
// values are harmless.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

void Application::ConfigureFolders(const std::string& gameName, const std::filesystem::path& dataDir) {
    if (!dataDir.empty()) {
        // Made absolute now, so a later change of working directory does not move the folder.
        DataFolder() = std::filesystem::absolute(dataDir);
        CacheFolder() = DataFolder() / "cache";
    } else {
        DataFolder() = XdgOr("XDG_DATA_HOME", Home() / ".local" / "share") / gameName;
        CacheFolder() = XdgOr("XDG_CACHE_HOME", Home() / ".cache") / gameName;
    }
    // The error_code overloads keep a folder that cannot be created from throwing; both paths stay
    // set either way.
    std::error_code ignored;
    std::filesystem::create_directories(DataFolder(), ignored);
    std::filesystem::create_directories(CacheFolder(), ignored);
}

const std::filesystem::path& Application::persistentDataPath() {
    if (DataFolder().empty()) ConfigureFolders("zorbi-skater");
    return DataFolder();
}

const std::filesystem::path& Application::temporaryCachePath() {
    if (CacheFolder().empty()) ConfigureFolders("zorbi-skater");
    return CacheFolder();
}

std::string Application::systemLanguage() {
    const std::string locale = LocaleName();
    // Accepts exactly two leading letters: "de_DE" passes because its third character is '_',
    // while "C" is too short and "POSIX" has a third letter, so both give "en".
    if (locale.size() >= 2 && IsAlpha(locale[0]) && IsAlpha(locale[1]) && (locale.size() == 2 || !IsAlpha(locale[2]))) {
        // Setting bit 0x20 lower-cases an ASCII letter ('D' 0x44 becomes 'd' 0x64), which holds
        // only because IsAlpha has passed.
        return {static_cast<char>(locale[0] | 0x20), static_cast<char>(locale[1] | 0x20)};
    }
    return "en";
}

std::string Application::systemLanguageName() {
    static const std::map<std::string, std::string> names = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},
        {"et", "Estonian"},  {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
        {"el", "Greek"},     {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
        {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},
        {"lv", "Latvian"},   {"lt", "Lithuanian"}, {"no", "Norwegian"},  {"nb", "Norwegian"},  {"nn", "Norwegian"},
        {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sh", "SerboCroatian"},
        {"hr", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"}, {"es", "Spanish"},
        {"sv", "Swedish"},   {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"}};
    const std::string locale = LocaleName();
    if (locale.empty() || locale == "C" || locale.rfind("C.", 0) == 0 || locale == "POSIX") return "English";
    const std::string code = systemLanguage();
    // Chinese is named by country, so it is settled before the table, which has no "zh" entry.
    if (code == "zh") {
        const std::string country = systemCountry();
        if (country == "CN" || country == "SG") return "ChineseSimplified";
        if (country == "TW" || country == "HK" || country == "MO") return "ChineseTraditional";
        return "Chinese";
    }
    const auto it = names.find(code);
    return it != names.end() ? it->second : "Unknown";
}

std::string Application::systemCountry() {
    const std::string locale = LocaleName();
    const auto underscore = locale.find('_');
    // Two characters must follow the underscore: in "pt_BR" it sits at 2 and 2 + 3 equals the size
    // 5, so it passes, while "pt_B" is refused.
    if (underscore == std::string::npos || underscore + 3 > locale.size()) return {};
    const char a = locale[underscore + 1], b = locale[underscore + 2];
    if (!IsAlpha(a) || !IsAlpha(b)) return {};
    return {static_cast<char>(a & ~0x20), static_cast<char>(b & ~0x20)};
}

const std::string& Application::deviceUniqueIdentifier() {
    static std::string id;
    if (!id.empty()) return id;
    const auto file = persistentDataPath() / "device-id";
    // getline drops the newline, so a stored identifier reads back as 32 characters; a missing
    // file or a line of another length leads to a new one.
    if (std::ifstream in(file); in && std::getline(in, id) && id.size() == 32) return id;
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    // A rejected line may still be in id after the read above and would otherwise become a prefix
    // of the new digits.
    id.clear();
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[digit(device)];
    std::ofstream(file) << id << '\n';
    return id;
}

} // namespace engine
