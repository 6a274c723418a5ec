#include "services/GameCenter_GPGSManager.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"

void GameCenter_GPGSManager::Create() {
    if (instance != nullptr || Global::instance == nullptr) return;
    instance = Global::instance->gameObject().AddComponent<GameCenter_GPGSManager>();
}
