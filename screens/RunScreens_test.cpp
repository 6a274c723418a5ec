// The screens that accompany a run: the pause menu's countdown and exits, the tutorial switch of
// the heads-up display, the crash screen's skip and the replay screen's end.

#include <vector>

#include "engine/canvas/Button.h"
#include "engine/time/Time.h"
#include "screens/CrashScreen.h"
#include "screens/HUDScreen.h"
#include "screens/PauseScreen.h"
#include "screens/ReplayScreen.h"
#include "screens/ScreensTestSupport.h"
#include "skater/Pickup.h"

namespace {

using screens_testing::State;

// Adds typed access to screens and button presses by path to the shared level fixture.
class RunScreens : public screens_testing::LevelTest {
protected:
    template <class T>
    T* Screen() const {
        return manager->screens->Get<T>();
    }
    // Invokes the button's listeners directly, without any pointer input. A wrong path is not
    // caught: the result of Find is used unchecked.
    static void Click(UIScreen* screen, std::string_view path) {
        screen->transform().Find(path)->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    }
};

TEST_F(RunScreens, PauseCountsThreeTwoOneInRealTimeThenPlays) {
    // Set before the level loads, so that the heads-up display starts without the tutorial.
    GameData::SetFlag(GameData::GameFlag::ViewedHowToPlay);
    Play();
    // An ASSERT inside Play returns only from Play, so the test has to stop by itself before it
    // uses a missing manager.
    if (HasFatalFailure()) return;
    Step(2);
    auto* hud = Screen<HUDScreen>();
    EXPECT_FALSE(hud->tutorialObject->activeSelf()) << "the tutorial was seen";
    Click(hud, "Pause");
    auto* pause = Screen<PauseScreen>();
    ASSERT_TRUE(pause->isShowing());
    Step(2);
    // Game time stands still from here on, so the countdown can only advance on unscaled time.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);

    Click(pause, "Buttons/Resume");
    const float tapped = engine::Time::unscaledTime();
    EXPECT_FALSE(pause->transform().Find("Buttons")->gameObject().activeSelf()) << "the menu hides at once";
    std::vector<int> shown;
    // The limit keeps a stuck countdown from hanging the test: 400 frames at 60 a second are about
    // 6.7 seconds, over twice the expected 3.
    for (int i = 0; i < 400 && pause->isShowing(); ++i) {
        Step();
        // Only changes are recorded, so a number that stays up for many frames appears once in the
        // list.
        if (shown.empty() || shown.back() != pause->currentNumber) shown.push_back(pause->currentNumber);
        // Checked after each step: the screen may be gone only when 3 seconds have passed, less a
        // millisecond for rounding.
        EXPECT_TRUE(pause->isShowing() || engine::Time::unscaledTime() - tapped >= 3.0f - 1e-3f);
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1, 0}));
    // Two frames of leeway, since the end can only be noticed on a frame.
    EXPECT_NEAR(engine::Time::unscaledTime() - tapped, 3.0f, 2.0f / 60.0f);
    Step(2);
    EXPECT_GT(engine::Time::timeScale(), 0.0f);

    // Restart from the menu: a new level, straight into play.
    Click(hud, "Pause");
    Click(pause, "Buttons/Restart");
    ASSERT_TRUE(WaitForNextLevel());
    // The restart brings a new manager, and WaitFor reads through this pointer, so it must be
    // renewed first.
    manager = GameManager::instance;
    EXPECT_TRUE(WaitFor(State::Play, 5));
}

TEST_F(RunScreens, FirstRunShowsTheTutorialInsteadOfTheWidgets) {
    Play();
    if (HasFatalFailure()) return;
    Step(2);
    auto* hud = Screen<HUDScreen>();
    EXPECT_TRUE(hud->tutorialObject->activeSelf());
    EXPECT_FALSE(hud->tutorialRoot->activeSelf()) << "the text box waits for its trigger";
    // Giving the tutorial a text is what brings the box up; nothing else happens between the two
    // checks.
    hud->SetTutorialText("Swipe to turn");
    EXPECT_TRUE(hud->tutorialRoot->activeSelf());
    hud->CompleteTutorial();
    EXPECT_FALSE(hud->tutorialObject->activeSelf());
    EXPECT_TRUE(hud->widgetsShown());
}

TEST_F(RunScreens, CrashEffectIconsFollowOnlyCrashEffectPickups) {
    Play();
    if (HasFatalFailure()) return;
    auto* hud = Screen<HUDScreen>();
    auto icons = [hud] {
        std::vector<bool> shown;
        for (const auto& icon : hud->crashEffectObjs) shown.push_back(icon->activeSelf());
        return shown;
    };
    EXPECT_EQ(icons(), (std::vector<bool>{false, false, false, false})) << "the rider holds no effect";
    // Index 2 lights the third of the four icons. It gives the coin below something to disturb.
    hud->UpdateCrashEffectDisplay(2);
    engine::GameObject* coinObject = engine::GameObject::Create("Coin");
    auto* coin = coinObject->AddComponent<Pickup>();
    coin->pickupType = "Coin";
    // A pickup of another type must leave the lit icon as it is, neither clearing nor moving it.
    hud->PickedUpCrashEffect(*coin, nullptr);
    EXPECT_EQ(icons(), (std::vector<bool>{false, false, true, false}));
    // -1 stands for no effect and turns every icon off.
    hud->UpdateCrashEffectDisplay(-1);
    EXPECT_EQ(icons(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(RunScreens, CrashSkipEndsTheWaitAndIsForgottenWithTheScreen) {
    Play();
    if (HasFatalFailure()) return;
    // The state is forced, so the test needs no real collision.
    manager->ChangeState(State::Crash);
    Step(2);
    auto* crash = Screen<CrashScreen>();
    ASSERT_TRUE(crash->isShowing());
    Click(crash, "Skip");
    ASSERT_TRUE(WaitFor(State::GameOver, 5));
    // A flag that survived would skip the next crash as well.
    EXPECT_FALSE(crash->skipped) << "cleared when the screen went off";
}

TEST_F(RunScreens, ReplayEndButtonEndsTheRun) {
    Play();
    if (HasFatalFailure()) return;
    auto* replay = Screen<ReplayScreen>();
    // Switched on by hand, so the End button is tested without a playback running.
    replay->gameObject().SetActive(true);
    Click(replay, "Buttons/End");
    EXPECT_TRUE(WaitFor(State::GameOver, 5));
}

} // namespace
