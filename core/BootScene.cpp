/*
 * Asks for a save file at each call and keeps no answer, so nothing needs resetting.
 */
#include "core/BootScene.h"

#include "core/GameData.h"
#include "engine/scene/SceneManager.h"

bool BootScene::IsFirstLaunch() { return !GameData::HasSaveFile(); }

void BootScene::LoadFirstScene(engine::SceneManager& scenes) {
    if (IsFirstLaunch())
        scenes.LoadScene(SCENE_ANIMATIC);
    else
        scenes.LoadScene(0);
}
