/*
 * Holds preferences as one JSON object in memory, loaded on first use. Getters and setters work on
 * that object; Save writes it out and Reload replaces it with the file's content, so unsaved
 * changes are lost there.
 */
#include "engine/prefs/Prefs.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/application/Application.h"

namespace engine {
namespace {

using nlohmann::json;

// A missing, torn or corrupt file reads as no preferences at all.
json ReadFile() {
    // A missing file gives empty text, which fails to parse; that, like valid JSON such as [1, 2],
    // is not an object and yields an empty one.
    std::ifstream in(Prefs::FilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    json values = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    return values.is_object() ? values : json::object();
}

// The values in memory; read from the file on first use.
json& Values() {
    // The initializer runs once, so FilePath() must already point to the right folder, or a Reload
    // must follow.
    static json values = ReadFile();
    return values;
}

const json* Find(std::string_view key) {
    const json& values = Values();
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

} // namespace

std::filesystem::path Prefs::FilePath() { return Application::persistentDataPath() / "prefs.json"; }

int Prefs::GetInt(std::string_view key, int defaultValue) {
    const json* value = Find(key);
    // A value of another kind gives the default: 7.5 is not cut to 7.
    return value && value->is_number_integer() ? value->get<int>() : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    const json* value = Find(key);
    return value && value->is_number_float() ? value->get<float>() : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const json* value = Find(key);
    return value && value->is_string() ? value->get<std::string>() : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) { Values()[std::string(key)] = value; }
// The kind survives the file: 3.0f is written as 3.0, which GetFloat accepts, while a 3 from
// SetInt is not.
void Prefs::SetFloat(std::string_view key, float value) { Values()[std::string(key)] = static_cast<double>(value); }
void Prefs::SetString(std::string_view key, std::string_view value) {
    Values()[std::string(key)] = std::string(value);
}

bool Prefs::HasKey(std::string_view key) { return Find(key) != nullptr; }
void Prefs::DeleteKey(std::string_view key) { Values().erase(std::string(key)); }
void Prefs::DeleteAll() { Values() = json::object(); }

bool Prefs::Save() {
    const auto path = FilePath();
    auto temporary = path;
    temporary += ".tmp";
    {
        // The block closes the file before the rename, and a failed write returns before the old
        // file is replaced.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Values().dump(2);
        out.flush();
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

void Prefs::Reload() { Values() = ReadFile(); }

} // namespace engine
