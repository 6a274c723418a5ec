#include "store/StoreManager.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"

void StoreManager::Create() {
    if (instance != nullptr || Global::instance == nullptr) return;
    instance = Global::instance->gameObject().AddComponent<StoreManager>();
}
