#pragma once

// The level scene with the real content, played to the state a screen test needs. Header-only;
// not part of the library.

#include "core/StartupTestSupport.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "screens/GameOverScreen.h"
#include "screens/MissionUpdatesScreen.h"
#include "skater/Skater.h"
#include "ui/UIScreenManager.h"

namespace screens_testing {

using State = GameManager::LevelState;

class LevelTest : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        GameManager::LoadGameData();
        SkaterGlobal::Create();
        engine.scenes().sceneLoaded.Add([this](engine::Scene& scene, engine::LoadSceneMode) {
            if (scene.buildIndex() == 1) ++levelLoads;
        });
    }
    /// Steps until the level has been loaded again (a restart).
    bool WaitForNextLevel(int frames = 40) {
        const int before = levelLoads;
        return StepUntil([this, before] { return levelLoads > before && GameManager::instance != nullptr; }, frames);
    }
    /// A restarted level (no intro), in play.
    void Play() {
        GameManager::bSkipToGame = true;
        engine.scenes().LoadScene(1);
        Step();
        manager = GameManager::instance;
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(WaitFor(State::Play, 5));
    }
    bool WaitFor(State state, int frames = 200) {
        return StepUntil([this, state] { return manager->currentState == state; }, frames);
    }
    /// Crashes the rider at `distance` and lets him come to rest.
    void Crash(float distance) {
        // Held where he crashes, so the run's distance is exactly `distance`.
        Skater::Instance->movement->EnableMovement(false);
        Skater::Instance->transform().SetPosition({0, 0, distance});
        Step();
        manager->ChangeState(State::Crash);
        Step(2);
        Skater::Instance->rider->skaterAtRest = true;
    }
    /// Plays a run to `distance` and waits until the results are shown.
    void PlayToResults(float distance) {
        Play();
        if (HasFatalFailure()) return;
        CrashToResults(distance);
    }
    /// In the level in play (or about to be): crashes at `distance` and waits for the results.
    void CrashToResults(float distance) {
        manager = GameManager::instance;
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(WaitFor(State::Play, 5));
        Crash(distance);
        ASSERT_TRUE(WaitFor(State::GameOver, 20));
        Step(2);
        CloseMissionPopups(gameOver()->missionUpdates.get());
        ASSERT_TRUE(StepUntil([this] { return gameOver()->mainRoot->activeSelf(); }, 10));
    }
    /// Taps OK on each mission popup until the updates screen is done; returns how many it showed.
    int CloseMissionPopups(MissionUpdatesScreen* updates) {
        int shown = 0;
        for (int i = 0; i < 100 && updates->gameObject().activeSelf(); ++i) {
            for (auto* popup : {&updates->missionUpdatePopup, &updates->rankUpdatePopup}) {
                if (!popup->isActive()) continue;
                ++shown;
                popup->dialog->transform().Find("Dialog/OK")->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
            }
            Step();
        }
        return shown;
    }
    [[nodiscard]] GameOverScreen* gameOver() const { return manager->screens->Get<GameOverScreen>(); }
    /// The text of the object at `path` under `root`.
    [[nodiscard]] static std::string TextOf(engine::GameObject* root, std::string_view path) {
        engine::Transform* child = root->transform().Find(path);
        auto* text = child != nullptr ? child->gameObject().GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->text() : "<missing " + std::string(path) + ">";
    }

    GameManager* manager = nullptr;
    int levelLoads = 0;
};

} // namespace screens_testing
