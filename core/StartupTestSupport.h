#pragma once

#include <unistd.h>

// A fresh process for the start-up and run tests: an engine with null audio and scripted
// input, the real content, the data folder in a temporary directory, and the game's process
// statics back at their start values. Header-only; not part of the library.

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/BridgeScene.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/Persist.h"
#include "core/SkaterGlobal.h"
#include "core/Splash.h"
#include "core/SplashScreen.h"
#include "engine/application/Application.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/SceneFiles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "online/BriskoHttp.h"
#include "online/BriskoMessages.h"
#include "online/CloudConfig.h"
#include "online/DeepLinks.h"
#include "online/OnlineEnvironment.h"
#include "presentation/GameCamera.h"
#include "presentation/IntroSequence.h"
#include "replay/SkaterReplayManager.h"
#include "screens/SocialScreen.h"
#include "store/AdMediation.h"
#include "store/InterstitialAd.h"
#include "world/WorldBuilder.h"

namespace startup_testing {

/// Puts every process-wide value of the start-up and the run back to its start value.
inline void ResetProcessStatics() {
    GameData::current.reset();
    GameData::newSaveGame = false;
    GameData::ResetSessionStats();
    GameManager::bSkipToGame = false;
    GameManager::gamesUntilAd = 0;
    GameManager::timeSinceAd = {};
    GameManager::lastAdTime = {};
    GameManager::delayInterstitial = false;
    GameManager::muted = false;
    GameManager::bPausedBeforeMute = false;
    GameManager::paused = false;
    GameManager::onGameStarted = {};
    GameManager::onGameplayStarted = {};
    GameManager::onGameEnded = {};
    GameManager::utcNow = [] { return GameManager::Clock::now(); };
    GameManager::systemMemoryMegabytes = {};
    GameCamera::onShotBStart = {};
    IntroSequence::onIntroStarted = {};
    IntroSequence::onIntroEnded = {};
    SkaterGlobal::nextSeed = -1;
    SkaterGlobal::settings.reset();
    Splash::nextScene = 2;
    SplashScreen::bDeeplinksRegistered = false;
    SplashScreen::hasShown = false;
    BridgeScene::nextScene = 1;
    SkaterReplayManager::PlayingReplay = false;
    SkaterReplayManager::ChallengingReplay = false;
    WorldBuilder::rngSeed = -1;
    WorldBuilder::GetRNGSeed = {};
    AdMediation::applicationKey.clear();
    InterstitialAd::Reset();
    BriskoMessages::Reset();
    DeepLinks::Reset();
    SocialScreen::Reset();
    CloudConfig::Reset();
    // The update check at start-up asks a port where nothing listens, never the real service.
    CloudConfig::mainUri = "https://127.0.0.1:1/config";
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessStatics();
        dataDir = std::filesystem::temp_directory_path() /
                  ("zs-startup-" + std::to_string(::getpid()) + "-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir);
        engine::Application::ConfigureFolders("zorbi-skater", dataDir);
        engine::Prefs::Reload();
        engine::Prefs::DeleteAll();
        GameData::SetSaveGamePath((dataDir / "files").string());
        OnlineEnvironment::Get().filesDir = dataDir / "files";
        OnlineEnvironment::Get().cacheDir = dataDir / "cache";
        engine::RegisterSceneFiles();
    }
    void TearDown() override {
        // The start-up's update check ends (refused) before the engine goes.
        for (int i = 0; i < 600 && BriskoHttp::InFlight() > 0; ++i) Step();
        // What the scenes save as they are torn down lands in this test's folder, before it goes.
        engine.UnloadAllScenes();
        (void)Persist::WaitForPendingSaves();
        ResetProcessStatics();
        std::filesystem::remove_all(dataDir);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60.0);
    }
    /// Steps until `done` holds; fails after `limit` frames.
    template <class F>
    bool StepUntil(F&& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    /// Scripted input that starts at the next frame: `lines` use frame numbers counted from it.
    void Script(const std::string& lines) {
        const int base = engine::Time::frameCount() + 1;
        std::string shifted;
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string kind;
            int frame = 0;
            words >> kind >> frame;
            std::string rest;
            std::getline(words, rest);
            shifted += kind + " " + std::to_string(base + frame) + rest + "\n";
        }
        input.AddSource(std::make_unique<engine::InputScript>(engine::InputScript::Parse(shifted)));
    }
    [[nodiscard]] int activeBuildIndex() const { return engine::SceneManager::Get().GetActiveScene().buildIndex(); }

    std::filesystem::path dataDir;
    engine::Engine engine;
    engine::AudioSystem audio{"null"};
    engine::InputSystem input;
};

} // namespace startup_testing
