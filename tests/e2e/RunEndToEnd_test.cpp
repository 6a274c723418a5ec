// A whole session, headless: splash, title, home, a level through the bridge, play, a crash,
// game over, a restart through the bridge, a second run, and home again.

#include <filesystem>
#include <vector>

#include "core/Persist.h"
#include "core/StartupTestSupport.h"
#include "engine/canvas/Button.h"
#include "screens/HeadStartDialog.h"
#include "screens/MissionScreen.h"
#include "screens/MissionUpdatesScreen.h"
#include "screens/GameOverScreen.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"
#include "screens/FrontScreen.h"
#include "screens/HomeScreen.h"
#include "screens/SocialScreen.h"
#include "online/DeepLinks.h"
#include "ui/ScreenManagerMain.h"
#include "ui/UIScreenManager.h"

namespace {

using State = GameManager::LevelState;

class RunEndToEnd : public startup_testing::StartupTest {
protected:
    /// Records every change of the run state, frame by frame, with the level it happened in.
    void WatchStates() {
        engine.scenes().sceneLoaded.Add(
            [this](engine::Scene& scene, engine::LoadSceneMode) { loadedScenes.push_back(scene.buildIndex()); });
        engine.AddHook(engine::FramePhase::Render, [this] {
            GameManager* manager = GameManager::instance;
            if (manager == nullptr) {
                watched = nullptr;
                return;
            }
            if (manager != watched) {
                watched = manager;
                states.push_back({});
            }
            auto& level = states.back();
            if (level.empty() || level.back() != manager->currentState) level.push_back(manager->currentState);
        });
    }

    /// Plays the current level from play to a crash and the game-over screen.
    void CrashAndWaitForGameOver(float distance) {
        ASSERT_TRUE(StepUntil([] { return GameManager::instance && GameManager::instance->allowInput; }, 2000));
        Skater* skater = Skater::Instance;
        ASSERT_NE(skater, nullptr);
        // The rider rolls down the street by himself...
        const float startZ = skater->transform().position().z;
        Step(30);
        EXPECT_GT(skater->transform().position().z - startZ, 1.0f) << "the skater rides once play starts";
        // ...then is put further on and held there, crashes and comes to rest.
        skater->movement->EnableMovement(false);
        skater->transform().SetPosition({0, 0, distance});
        Step(2);
        GameManager::instance->ChangeState(State::Crash);
        Step(5);
        skater->rider->skaterAtRest = true;
        ASSERT_TRUE(StepUntil([] { return GameManager::instance->currentState == State::GameOver; }, 200));
        // The missions round ends on the game-over screen's first frame; the player closes the
        // mission popups, and then the results show.
        Step(2);
        MissionUpdatesScreen* updates = gameOverScreen()->missionUpdates.get();
        ASSERT_NE(updates, nullptr);
        for (int i = 0; i < 100 && updates->gameObject().activeSelf(); ++i) {
            for (auto* popup : {&updates->missionUpdatePopup, &updates->rankUpdatePopup}) {
                if (popup->isActive()) {
                    ++missionPopups;
                    popup->dialog->transform().Find("Dialog/OK")->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
                }
            }
            Step();
        }
        ASSERT_TRUE(StepUntil([this] { return gameOverScreen()->mainRoot && gameOverScreen()->mainRoot->activeSelf(); }, 10));
    }

    GameOverScreen* gameOverScreen() const { return GameManager::instance->screens->Get<GameOverScreen>(); }

    std::vector<std::vector<State>> states;
    GameManager* watched = nullptr;
    std::vector<int> loadedScenes;
    int missionPopups = 0;
};

TEST_F(RunEndToEnd, SplashHomeLevelGameOverRestartHome) {
    WatchStates();
    engine.scenes().LoadScene(0);
    const std::filesystem::path saveFile = dataDir / "files" / "savegame.dat";

    // Splash: the new profile is on disk before the home scene shows.
    ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 2; }, 600));
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    ASSERT_TRUE(std::filesystem::exists(saveFile));
    EXPECT_EQ(std::filesystem::file_size(saveFile), 272u);
    EXPECT_EQ(GameData::current->runCount, 0u);
    EXPECT_EQ(GameManager::gamesUntilAd, 3);

    // The first title screen of the process waits for a tap.
    Step(30);
    ASSERT_NE(ScreenManagerMain::instance, nullptr);
    ASSERT_NE(HomeScreen::instance, nullptr);
    EXPECT_EQ(ScreenManagerMain::instance->current, static_cast<int>(ScreenManagerMain::Screen::Home));
    EXPECT_EQ(HomeScreen::instance->current, static_cast<int>(HomeScreen::Screen::Splash));
    Script("frame 0 tap 400 300");
    Step(2);
    EXPECT_EQ(HomeScreen::instance->current, static_cast<int>(HomeScreen::Screen::Front));

    // Play: the front screen configures and loads the level through the bridge.
    auto* front = dynamic_cast<FrontScreen*>(HomeScreen::instance->Get(static_cast<int>(HomeScreen::Screen::Front)));
    ASSERT_NE(front, nullptr);

    // The missions tab and back.
    front->transform().Find("Tabs/Missions")->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(HomeScreen::instance->current, static_cast<int>(HomeScreen::Screen::Missions));
    ASSERT_NE(MissionScreen::instance, nullptr);
    Step();
    EXPECT_GT(MissionScreen::instance->missionIndex, 0) << "the rows of the fresh missions record";
    MissionScreen::instance->Back();
    EXPECT_EQ(HomeScreen::instance->current, static_cast<int>(HomeScreen::Screen::Front));

    // The rider is put down the street by hand below, through the lesson's volume, which would
    // stop the clock: this run skips the lesson (the first-run tests ride through it).
    GameData::SetFlag(GameData::GameFlag::ViewedHowToPlay);
    front->Exit();
    // The front screen fades out (0.2 s, three black frames) before the bridge loads the level.
    ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 1; }, 60));

    CrashAndWaitForGameOver(150);
    EXPECT_GT(missionPopups, 0) << "a first run completes a mission of the fresh missions record";
    EXPECT_EQ(Global::activityIndicatorCounter(), 0) << "on when the bridge unloaded, off when the level loaded";
    EXPECT_EQ(Global::dimmerCounter(), 0) << "the screen may sleep again once play started";
    const float firstDistance = gameOverScreen()->lastDistance;
    // The pelvis sits where the rider's pose on the street under him puts it, within a few mm.
    EXPECT_NEAR(firstDistance, 150.0f, 0.01f) << "pelvis z minus the start z";
    EXPECT_FLOAT_EQ(GameData::travelledDistance, 0.0f) << "banked, then cleared";
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    EXPECT_EQ(GameData::current->runCount, 1u);
    EXPECT_FLOAT_EQ(GameData::GetTravelledDistanceMax(), firstDistance);

    // Restart through the bridge after the fade: without keys there is no head-start offer, no
    // intro, and one game counted towards the interstitial.
    gameOverScreen()->Restart();
    EXPECT_FALSE(gameOverScreen()->headStartDialog->gameObject().activeSelf());
    ASSERT_TRUE(StepUntil([this] { return loadedScenes.size() == 6 && activeBuildIndex() == 1 && GameManager::instance; }, 30));
    EXPECT_EQ(GameManager::gamesUntilAd, 2);
    CrashAndWaitForGameOver(40);

    // The Home tab, after the fade; the title screen moves on by itself this time.
    auto* homeTab = gameOverScreen()->mainRoot->transform().Find("Tabs/Home")->gameObject().GetComponent<engine::Button>();
    ASSERT_NE(homeTab, nullptr);
    homeTab->onClick.Invoke();
    ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 2; }, 30));
    Step(3);
    EXPECT_EQ(HomeScreen::instance->current, static_cast<int>(HomeScreen::Screen::Front));

    const std::vector<std::vector<State>> expected{
        {State::Load, State::Intro, State::Play, State::Crash, State::GameOver},
        {State::Load, State::Play, State::Crash, State::GameOver},
    };
    EXPECT_EQ(states, expected);
    EXPECT_EQ(loadedScenes, (std::vector<int>{0, 2, 3, 1, 3, 1, 2})) << "every level through the bridge";

    // The profile on disk holds both runs.
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    EXPECT_EQ(std::filesystem::file_size(saveFile), 272u);
    GameData::current.reset();
    ASSERT_TRUE(GameData::Load());
    EXPECT_EQ(GameData::current->runCount, 2u);
    EXPECT_FLOAT_EQ(GameData::GetTravelledDistanceMax(), firstDistance);
}

TEST_F(RunEndToEnd, AReplayLinkAtTheGameOverScreenOpensTheViewerAtHome) {
    engine.scenes().LoadScene(0);
    ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 2; }, 600));
    Step(30);
    Script("frame 0 tap 400 300");
    Step(2);
    auto* front = dynamic_cast<FrontScreen*>(HomeScreen::instance->Get(static_cast<int>(HomeScreen::Screen::Front)));
    ASSERT_NE(front, nullptr);
    GameData::SetFlag(GameData::GameFlag::ViewedHowToPlay);
    front->Exit();
    ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 1; }, 60));
    CrashAndWaitForGameOver(60);

    // The link, as the game-over screen's check hands it over: the level is left for home, which
    // opens with the viewer; there is no replay server here, so it says so and goes back.
    DeepLinks::ExecuteDeeplink("replay", "R9", std::nullopt);
    ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 2 && ScreenManagerMain::instance; }, 120));
    Step(3);
    EXPECT_EQ(ScreenManagerMain::instance->current, static_cast<int>(ScreenManagerMain::Screen::Social));
    EXPECT_TRUE(SocialScreen::bActive);
    engine::Transform* dialog = ScreenManagerMain::instance->transform().Find("Social/YesNoDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(StepUntil([&] { return dialog->gameObject().activeSelf(); }, 600));
    dialog->Find("Dialog/Options/Confirm")->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    Step(2);
    EXPECT_EQ(ScreenManagerMain::instance->current, static_cast<int>(ScreenManagerMain::Screen::Home));
    EXPECT_EQ(HomeScreen::instance->current, static_cast<int>(HomeScreen::Screen::Front));
    EXPECT_FALSE(SocialScreen::bActive);
}

} // namespace
