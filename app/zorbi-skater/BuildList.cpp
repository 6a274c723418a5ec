#include "BuildList.h"

#include "engine/scene/SceneManager.h"

void RegisterBuildList(engine::SceneManager& scenes) {
    // The scenes are empty until their content and the game's components arrive.
    scenes.Register(0, "Splash", nullptr);
    scenes.Register(1, "Level", nullptr);
    scenes.Register(2, "Home", nullptr);
    scenes.Register(3, "Bridge", nullptr);
}
