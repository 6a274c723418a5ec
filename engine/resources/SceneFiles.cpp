/*
 * Registers every scene listed in the project settings under its position in the list. Each gets a
 * callback that reads the scene's file when it runs, so a missing or broken file shows up only
 * then.
 */
#include "engine/resources/SceneFiles.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/resources/LoadError.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateReader.h"
#include "engine/scene/SceneManager.h"

namespace engine {

int RegisterSceneFiles() {
    const nlohmann::json settings = Resources::ReadJson(Resources::FileFor("ProjectSettings/Scenes", ".json"));
    if (!settings.is_object() || !settings.contains("scenes") || !settings["scenes"].is_array()) return 0;
    int index = 0;
    for (const auto& entry : settings["scenes"]) {
        // Names before a bad entry have already been registered when this throws.
        if (!entry.is_string()) throw LoadError("ProjectSettings/Scenes: scene names are strings");
        const std::string name = entry.get<std::string>();
        // The name is captured by copy because the loop's variable is gone when the callback runs.
        SceneManager::Get().Register(index++, name, [name](Scene&) {
            const auto file = Resources::FileFor("Scenes/" + name, ".scene.json");
            const nlohmann::json scene = Resources::ReadJson(file);
            if (scene.is_null()) throw LoadError(fmt::format("{}: no such scene file", file.string()));
            TemplateReader(file.string()).ReadScene(scene);
        });
    }
    return index;
}

} // namespace engine
