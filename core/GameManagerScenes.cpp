// GameManager: loading the profile, configuring and loading levels, and leaving them.

#include "core/BridgeScene.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/Global.h"
#include "core/LoadProblemNotice.h"
#include "core/SkaterGlobal.h"
#include "engine/routines/Wait.h"
#include "engine/scene/SceneManager.h"
#include "replay/SkaterReplayManager.h"
#include "skater/Skater.h"
#include "store/InterstitialAd.h"
#include "world/SeasonsBase.h"
#include "world/ThemeInfo.h"
#include "world/WorldBuilder.h"
#include "world/traffic/VehicleSpawner.h"

void GameManager::LoadGameData() {
    if (GameData::IsLoaded()) return;
    GameData::Load();
    LoadProblemNotice::Show(GameData::LoadProblem());
    if (GameData::IsNewSaveGame()) {
        // A first launch: the file exists before the home scene shows.
        (void)GameData::Save();
        // The counter starts a process at 0, so with an existing profile the first restart is
        // already due. A new profile gets its first one at the third restart, or after four
        // minutes.
        gamesUntilAd = GAMES_BETWEEN_ADS;
        ThemeInfo::SetThemePreference(1);
    }
}

void GameManager::ConfigureNextScene() {
    SeasonsBase::Update();
    const int theme = SkaterReplayManager::GetThemeForGhost();
    // A negative index means that no ghost or replay asks for a theme, and the current one stays.
    if (theme >= 0) ThemeInfo::SetTheme(theme);
}

void GameManager::LoadGameScene() {
    Global::DisableScreenDimmer();
    BridgeScene::LoadNextScene(1);
}

void GameManager::Restart(bool noAd, bool resetSeed) {
    // The seed has to be handed on before the next line clears it; -1 stands for no fixed seed.
    SkaterGlobal::nextSeed = resetSeed ? -1 : WorldBuilder::rngSeed;
    WorldBuilder::rngSeed = -1;
    VehicleSpawner::bAllowUpdates = false;
    GameData::ResetSessionStats();
    // Unloading also releases a pause, so a restart from the pause screen is not recorded by
    // `MuteGame` as paused before the ad.
    Unload();
    if (!noAd) (void)ApplyInterstitialRule();
    if (InterstitialAd::IsClosed() || Global::instance == nullptr) {
        Begin();
    } else {
        // Runs on the global object instead of this manager, so the wait does not depend on the
        // level's manager living until the ad closes.
        Global::instance->StartRoutine(MuteUntilAdClosed(this));
    }
}

engine::Routine GameManager::MuteUntilAdClosed(engine::Ref<GameManager> manager) {
    MuteGame();
    while (!InterstitialAd::IsClosed()) co_await engine::NextFrame();
    InterstitialAd::LoadAd();
    UnmuteGame();
    // The reference can be empty after the wait; the next level is then loaded without the
    // manager.
    if (manager) {
        manager->Begin();
    } else {
        ConfigureNextScene();
        LoadGameScene();
    }
}

void GameManager::ToHome() {
    WorldBuilder::rngSeed = -1;
    Unload();
    engine::SceneManager::Get().LoadScene(SCENE_HOME);
}

void GameManager::Unload() {
    Pause(false);
    if (Skater::Instance != nullptr) Skater::Instance->Cleanup();
    WorldBuilder* world = WorldBuilder::instance;
    if (world == nullptr) return;
    world->CleanUpScene();
    // An unset function must not be called, so unknown memory counts as enough. The limit is
    // inclusive: 512 MB still unloads the theme.
    if (systemMemoryMegabytes && systemMemoryMegabytes() <= LOW_MEMORY_THRESHOLD) {
        world->ThemeTearDown();
        world->UnloadSectionMeshes(ThemeInfo::currentIndex);
    }
}

void GameManager::Begin() {
    ConfigureNextScene();
    if (WorldBuilder::instance != nullptr) WorldBuilder::instance->CleanUpScene();
    LoadGameScene();
}
