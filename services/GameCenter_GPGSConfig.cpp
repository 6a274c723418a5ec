/*
 * Turns a JSON text into two ordered lists of ids and keeps the result in one shared slot. The
 * first call of instance fills the slot through Load and FromJson, later calls reuse it, and Reset
 * replaces or empties it. Lookups then walk the lists from the front.
 */
#include "services/GameCenter_GPGSConfig.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "core/Global.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"

namespace {

// Ordered: an entry's index is its position in the document.
using Json = nlohmann::ordered_json;

// A null pointer means not loaded yet, which is how Reset asks for a new read.
std::unique_ptr<GameCenter_GPGSConfig>& Current() {
    static std::unique_ptr<GameCenter_GPGSConfig> config;
    return config;
}

// A value of another type, such as a number, counts as absent; get would throw on it.
std::optional<std::string> TextOrNone(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

GameCenter_GPGSConfig::Map ReadSection(const Json& root, const char* name) {
    GameCenter_GPGSConfig::Map map;
    const auto section = root.find(name);
    if (section == root.end() || !section->is_object()) return map;
    map.reserve(section->size());
    int32_t counter = 0;
    for (const auto& [key, value] : section->items()) {
        GameCenter_GPGSConfig::Entry entry;
        if (value.is_object()) {
            entry.gamecenterID = TextOrNone(value, "gcID");
            entry.gpgsID = TextOrNone(value, "gpgsID");
        }
        // Entries that are not objects still take a number, so positions match the document: in
        // {"a": {}, "b": 5, "c": {}} the entry "c" gets 2.
        entry.id = counter++;
        map.emplace_back(key, std::move(entry));
    }
    return map;
}

// The pointer leads into the map itself, so it must not be kept across a change of the map or a
// Reset.
const GameCenter_GPGSConfig::Entry* Find(const GameCenter_GPGSConfig::Map& map, const std::string& key) {
    for (const auto& [name, entry] : map)
        if (name == key) return &entry;
    return nullptr;
}

GameCenter_GPGSConfig Load() {
    const std::string& root = Global::ResourceRoot();
    if (root.empty()) return {};
    const auto text = engine::Resources::Load<engine::TextAsset>(root + "/config");
    if (!text) return {};
    try {
        return GameCenter_GPGSConfig::FromJson(text->text());
    } catch (const nlohmann::json::exception&) {
        // A damaged map reports nothing rather than stopping the start-up.
        return {};
    }
}

}  // namespace

// A well-formed text whose root is not an object, such as [], gives empty maps instead of an
// exception.
GameCenter_GPGSConfig GameCenter_GPGSConfig::FromJson(const std::string& text) {
    const auto root = Json::parse(text);
    GameCenter_GPGSConfig config;
    if (!root.is_object()) return config;
    config.achievements = ReadSection(root, "achievements");
    config.leaderboards = ReadSection(root, "leaderboards");
    return config;
}

GameCenter_GPGSConfig& GameCenter_GPGSConfig::instance() {
    auto& current = Current();
    // An empty result is kept too, so a resource root set after the first use takes effect only
    // after Reset.
    if (!current) current = std::make_unique<GameCenter_GPGSConfig>(Load());
    return *current;
}

void GameCenter_GPGSConfig::Reset(std::optional<GameCenter_GPGSConfig> config) {
    auto& current = Current();
    if (config) current = std::make_unique<GameCenter_GPGSConfig>(std::move(*config));
    else current.reset();
}

const GameCenter_GPGSConfig::Entry* GameCenter_GPGSConfig::FindAchievement(const std::string& key) const {
    return Find(achievements, key);
}

const GameCenter_GPGSConfig::Entry* GameCenter_GPGSConfig::FindLeaderboard(const std::string& key) const {
    return Find(leaderboards, key);
}
