#include "core/BridgeScene.h"

#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"

void BridgeScene::LoadNextScene(int sceneIndex) {
    nextScene = sceneIndex;
    engine::SceneManager::Get().LoadScene(BUILD_INDEX);
}

void BridgeScene::Start() {
    engine::Resources::UnloadUnusedAssets();
    // Memory is freed by ownership here; there is no collector to run. The theme's world atlas
    // is applied with the themes.
    engine::SceneManager::Get().LoadScene(nextScene);
}
