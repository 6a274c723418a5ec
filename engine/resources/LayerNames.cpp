/*
 * Translates between layer numbers and names through one table of 32 strings. The table is read
 * from the project settings by the first lookup that needs it and then kept, so a resource root
 * set later does not change the names.
 */
#include "engine/resources/LayerNames.h"

#include <array>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

namespace engine {
namespace {

const std::array<std::string, 32>& Names() {
    static const std::array<std::string, 32> names = [] {
        std::array<std::string, 32> table;
        std::ifstream in(Resources::FileFor("ProjectSettings/Physics", ".json"));
        // A missing or malformed file parses to a discarded value, which is not an object, so
        // every name stays empty.
        const auto settings = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
        if (settings.is_object() && settings.contains("layers") && settings["layers"].is_array()) {
            const auto& layers = settings["layers"];
            for (std::size_t i = 0; i < table.size() && i < layers.size(); ++i)
                if (layers[i].is_string()) table[i] = layers[i].get<std::string>();
        }
        return table;
    }();
    return names;
}

} // namespace

int LayerNames::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would match the first of them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerNames::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? Names()[layer] : std::string();
}

} // namespace engine
