#include "BuildList.h"

#include "engine/resources/SceneFiles.h"
#include "engine/scene/SceneManager.h"

void RegisterBuildList(engine::SceneManager& scenes) {
    // The build list comes from the content's project settings; until the content names its
    // scenes, they are empty.
    if (engine::RegisterSceneFiles() > 0) return;
    scenes.Register(0, "Splash", nullptr);
    scenes.Register(1, "Level", nullptr);
    scenes.Register(2, "Home", nullptr);
    scenes.Register(3, "Bridge", nullptr);
    scenes.Register(4, "Animatic", nullptr);
}
