#include "replay/SkaterReplayManager.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "world/WorldBuilder.h"

void SkaterReplayManager::Create() {
    if (instance != nullptr || Global::instance == nullptr) return;
    instance = Global::instance->gameObject().AddComponent<SkaterReplayManager>();
    // The handlers go through `instance`, so they outlive nothing they point at.
    GameManager::onGameStarted.Add([] {
        if (instance != nullptr) instance->recording_ = true;
    });
    GameManager::onGameEnded.Add([] {
        if (instance != nullptr) instance->recording_ = false;
    });
    WorldBuilder::GetRNGSeed = &SkaterReplayManager::GetWorldBuilderSeed;
}

void SkaterReplayManager::StartRun() {
    ChallengingReplay = false;
    PlayingReplay = false;
}

bool SkaterReplayManager::bReplayNext() { return false; }

int SkaterReplayManager::GetThemeForGhost() { return -1; }

void SkaterReplayManager::GetWorldBuilderSeed() {
    WorldBuilder::rngSeed = -1;
    WorldBuilder::rulesHash.clear();
    WorldBuilder::propRulesHash.clear();
    WorldBuilder::axiom = GameData::IsLoaded() && GameData::GetFlag(GameData::GameFlag::CompletedEasySections)
                              ? "Level"
                              : "Level_Easy";
}

void SkaterReplayManager::NotifyAttachedToBoard() {}

void SkaterReplayManager::AddClaimedPickupToCurrent(const std::string& pickupId, float duration) {
    (void)pickupId;
    (void)duration;
}
