#include "replay/ScreenshotScreen.h"

#include "core/GameManager.h"

void ScreenshotScreen::Abort() {
    if (instance == nullptr || !instance->isShowing() || GameManager::instance == nullptr) return;
    GameManager::instance->ScreenshotMode();
}
