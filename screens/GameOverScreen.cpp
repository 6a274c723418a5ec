#include "screens/GameOverScreen.h"

#include "core/GameData.h"
#include "core/GameManager.h"

void GameOverScreen::Enabled() {
    GameData::ApplySessionStats();
    (void)GameData::Save();
}

void GameOverScreen::Leave(bool restart) {
    GameManager::restartedLevel = restart;
    if (GameManager::instance == nullptr) return;
    if (restart) {
        GameManager::instance->Restart(false, true);
    } else {
        GameManager::instance->ToHome();
    }
}
