/*
 * Passes the target scene through an intermediate one: LoadNextScene stores it in a static before
 * loading the bridge, because Start runs in another scene and reads it back there.
 */
#include "core/BridgeScene.h"

#include "core/SkaterGlobal.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "world/SkaterThemeInfo.h"

void BridgeScene::LoadNextScene(int sceneIndex) {
    nextScene = sceneIndex;
    engine::SceneManager::Get().LoadScene(BUILD_INDEX);
}

void BridgeScene::Start() {
    engine::Resources::UnloadUnusedAssets();
    // Memory is freed by ownership here; there is no collector to run.
    const auto* global = dynamic_cast<const SkaterGlobal*>(Global::instance);
    // Without a theme or a SkaterGlobal the atlas step is skipped and the load still goes on.
    if (const SkaterThemeInfo* theme = SkaterThemeInfo::Current(); theme != nullptr && global != nullptr)
        theme->ApplyWorldAtlas(global->worldAtlas.get());
    engine::SceneManager::Get().LoadScene(nextScene);
}
