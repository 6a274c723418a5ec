#include "screens/ReviveScreen.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "skater/Skater.h"
#include "store/AdMediation.h"

bool ReviveScreen::IsReviveEligible() {
    const GameManager* manager = GameManager::instance;
    if (manager == nullptr || manager->reviveCount >= GameManager::MAX_REVIVES) return false;
    if (Skater::Instance != nullptr && Skater::Instance->isOnStartSection) return false;
    const float distance = GameData::travelledDistance;
    if (!(distance > 0.75f * GameData::GetTravelledDistanceMax() || distance > 2000.0f)) return false;
    return AdMediation::IsRewardedVideoAvailable() || GameData::GetTotalKeyCount() >= 1;
}
