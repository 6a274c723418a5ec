#include "presentation/TutorialTrigger.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/physics/Collider.h"
#include "replay/SkaterReplayManager.h"
#include "screens/HUDScreen.h"
#include "ui/UIScreenManager.h"

bool TutorialTrigger::LessonWanted() {
    // The volumes are enabled with the level, before its load step starts a playback or a ghost
    // race, so the run that is about to start counts too.
    return !GameData::GetFlag(GameData::GameFlag::ViewedHowToPlay) && !SkaterReplayManager::ChallengingReplay &&
           !SkaterReplayManager::PlayingReplay && !SkaterReplayManager::bReplayNext() &&
           !SkaterReplayManager::bChallengeNext();
}

void TutorialTrigger::SetTriggerEnabled(engine::Collider* trigger, bool enabled) {
    if (trigger != nullptr) trigger->SetEnabled(enabled);
}

HUDScreen* TutorialTrigger::Display() {
    GameManager* manager = GameManager::instance;
    return manager != nullptr && manager->screens ? manager->screens->Get<HUDScreen>() : nullptr;
}
