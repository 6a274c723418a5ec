#include "services/BriskoCompassWrapper.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "services/BriskoCompass.h"

void BriskoCompassWrapper::Setup() {
    if (BriskoCompass::instance != nullptr || Global::instance == nullptr) return;
    BriskoCompass::instance = Global::instance->gameObject().AddComponent<BriskoCompass>();
}
