// The start of the process: the splash, the profile, the application object and the order in
// which it starts the services.

#include <fstream>
#include <typeinfo>
#include <vector>

#include "core/BootScene.h"
#include "core/Persist.h"
#include "core/StartupTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "platform/AdSdk.h"
#include "platform/Platform.h"
#include "services/BriskoAttribution.h"
#include "services/BriskoCompass.h"
#include "services/GameCenter_GPGSManager.h"
#include "store/StoreManager.h"
#include "ui/Gamepad.h"
#include "world/ThemeInfo.h"

namespace {

using startup_testing::StartupTest;

/// The components of the "Global" object, in the order they were added: the log of the
/// start-up steps that add a service.
std::vector<std::string> GlobalComponents() {
    std::vector<std::string> names;
    engine::GameObject* global = engine::GameObject::Find("Global");
    if (global == nullptr) return names;
    for (std::size_t i = 1; i < global->componentCount(); ++i) {
        const engine::Component* c = global->GetComponentAt(i);
        if (dynamic_cast<const SkaterGlobal*>(c)) names.push_back("SkaterGlobal");
        else if (dynamic_cast<const BriskoAttribution*>(c)) names.push_back("BriskoAttribution");
        else if (dynamic_cast<const SkaterReplayManager*>(c)) names.push_back("SkaterReplayManager");
        else if (dynamic_cast<const GameCenter_GPGSManager*>(c)) names.push_back("GameCenter_GPGSManager");
        else if (dynamic_cast<const AdMediation*>(c)) names.push_back("AdMediation");
        else if (dynamic_cast<const Gamepad*>(c)) names.push_back("Gamepad");
        else if (dynamic_cast<const StoreManager*>(c)) names.push_back("StoreManager");
        else if (dynamic_cast<const BriskoCompass*>(c)) names.push_back("BriskoCompass");
        else names.push_back(typeid(*c).name());
    }
    return names;
}

TEST_F(StartupTest, ApplicationObjectStartsTheServicesInOrder) {
    platform::Platform phone;
    engine::Application::SetTargetFrameRate(-1);
    SkaterGlobal::Create();

    // Steps 1 to 6: the application object, kept across loads, with the frame rate, the
    // physics step, the settings and a seed source.
    ASSERT_NE(Global::instance, nullptr);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 1.0f / 30.0f);
    ASSERT_NE(SkaterGlobal::settings, nullptr);
    EXPECT_EQ(SkaterGlobal::settings->worldBuilderSeed, -1);
    EXPECT_EQ(&Global::instance->gameObject().scene()->name(),
              &engine::SceneManager::Get().dontDestroyOnLoadScene().name());

    // Steps 7 to 16, as the components they add: attribution, replay manager, game services,
    // ads (with the key from the settings), gamepad, store, missions facade.
    const std::vector<std::string> expected{"SkaterGlobal", "BriskoAttribution", "SkaterReplayManager",
                                            "GameCenter_GPGSManager", "AdMediation", "Gamepad",
                                            "StoreManager", "BriskoCompass"};
    EXPECT_EQ(GlobalComponents(), expected);
    ASSERT_NE(BriskoAttribution::instance, nullptr);
    EXPECT_TRUE(BriskoAttribution::instance->configured());
    EXPECT_EQ(BriskoAttribution::instance->packageId(), "com.zorbi.skater");
    EXPECT_EQ(AdMediation::applicationKey, "c9ab7e04");

    // Step 8 replaced the seed source of step 6: a new street asks the replay manager.
    WorldBuilder::rngSeed = 77;
    SkaterGlobal::nextSeed = 12;
    WorldBuilder::GetRNGSeed();
    EXPECT_EQ(WorldBuilder::rngSeed, -1);
    EXPECT_EQ(WorldBuilder::axiom, "Level_Easy");

    // Once per process.
    SkaterGlobal::Create();
    EXPECT_EQ(GlobalComponents(), expected);
    Step();
    ASSERT_NE(AdMediation::instance, nullptr);
    EXPECT_TRUE(AdMediation::instance->started());
    EXPECT_TRUE(phone.ads().initialised()) << "the ad SDK started with the key";
}

TEST_F(StartupTest, FirstLaunchSavesTheNewProfileBeforeHome) {
    engine.scenes().LoadScene(0);
    // The splash's start: its sound, a new profile saved at once with three games to the
    // first interstitial and theme 1, then the application object.
    Step();
    engine::GameObject* splash = engine::GameObject::Find("Splash");
    ASSERT_NE(splash, nullptr);
    const engine::Ref<engine::GameObject> splashObject(splash);
    auto* sound = splash->GetComponentInChildren<engine::AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->clip(), nullptr) << "\"/SplashAudio\" under the resource root";
    EXPECT_TRUE(sound->isPlaying());
    ASSERT_TRUE(GameData::IsLoaded());
    EXPECT_TRUE(GameData::IsNewSaveGame());
    EXPECT_EQ(GameManager::gamesUntilAd, 3);
    EXPECT_EQ(engine::Prefs::GetInt("ThemeIndex", -1), 1);
    ASSERT_NE(Global::instance, nullptr);
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    EXPECT_TRUE(std::filesystem::exists(dataDir / "files" / "savegame.dat"));

    // The home scene waits for the splash animation, then the splash object goes.
    Step(60);
    EXPECT_EQ(activeBuildIndex(), 0);
    ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 2; }, 120));
    Step();
    EXPECT_FALSE(splashObject) << "the splash object is destroyed once home has loaded";
    EXPECT_NE(engine::GameObject::Find("Global"), nullptr) << "the application object survives";
}

TEST_F(StartupTest, FirstLaunchPlaysTheAnimaticThenTheSplashStartsTheNewProfile) {
    ASSERT_TRUE(BootScene::IsFirstLaunch());
    BootScene::LoadFirstScene(engine.scenes());
    EXPECT_EQ(engine.scenes().GetActiveScene().name(), "Animatic");
    // The animatic leaves the profile alone: the splash still finds no save and starts one.
    ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 0; }, 200));
    EXPECT_TRUE(GameManager::bSkipToGame);
    Step();
    EXPECT_TRUE(GameData::IsNewSaveGame());
    EXPECT_EQ(GameManager::gamesUntilAd, 3);
    // Coming home ends the skip: the first run from the front end gets its cinematic.
    ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 2; }, 200));
    EXPECT_FALSE(GameManager::bSkipToGame);
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    EXPECT_FALSE(BootScene::IsFirstLaunch());
}

TEST_F(StartupTest, AnyProfileFileMakesALaterLaunchThatOpensTheSplash) {
    // Whichever of the save's files is left, readable or not, the player has been here.
    for (const char* file : {"savegame.dat", "savegame.tmp", "savegame.old"}) {
        SCOPED_TRACE(file);
        std::filesystem::remove_all(dataDir / "files");
        GameData::SetSaveGamePath((dataDir / "files").string());
        EXPECT_TRUE(BootScene::IsFirstLaunch());
        std::ofstream(dataDir / "files" / file) << "not a profile";
        EXPECT_FALSE(BootScene::IsFirstLaunch());
    }
    BootScene::LoadFirstScene(engine.scenes());
    EXPECT_EQ(activeBuildIndex(), 0);
}

TEST_F(StartupTest, SecondLaunchFindsTheProfileAndKeepsThePacingAtZero) {
    GameManager::LoadGameData();
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    startup_testing::ResetProcessStatics();  // a new process
    engine::Prefs::DeleteAll();
    GameManager::LoadGameData();
    EXPECT_FALSE(GameData::IsNewSaveGame());
    EXPECT_EQ(GameManager::gamesUntilAd, 0) << "the first restart of the process is due";
    EXPECT_EQ(engine::Prefs::GetInt("ThemeIndex", -1), -1);
}

TEST_F(StartupTest, LevelWithoutProfileStartsOverFromTheSplash) {
    engine.scenes().LoadScene(1);
    Step(3);
    EXPECT_EQ(GameManager::instance, nullptr);
    EXPECT_EQ(Splash::nextScene, 2);
    EXPECT_EQ(activeBuildIndex(), 0);
    EXPECT_TRUE(GameData::IsLoaded()) << "the splash loaded the profile";
}

TEST_F(StartupTest, BridgeLoadsTheSceneItWasGiven) {
    GameManager::LoadGameData();
    BridgeScene::LoadNextScene(2);
    EXPECT_EQ(activeBuildIndex(), 3);
    Step(2);
    EXPECT_EQ(activeBuildIndex(), 2);
}

} // namespace
