// The platform's screens over the game: the store's purchase sheet answered with the mouse, the
// keys and a gamepad; the ad player's countdown, its reward after the end only, and its close
// button; toasts drawn one after another; the game's focus taken while a sheet or an ad is up.

#include <optional>
#include <string>

#include "engine/canvas/EventSystem.h"
#include "engine/core/Instantiate.h"
#include "engine/input/InputAxes.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "platform/AdPlayer.h"
#include "platform/PlatformOverlay.h"
#include "platform/PlatformTestSupport.h"
#include "platform/PurchaseSheet.h"
#include "platform/ToastView.h"

namespace platform {
namespace {

// Sets up an event system and the overlay on top of the platform test base, and plays input from
// text scripts. Tests move time on by hand with Frames, so what happens depends on frame counts
// and not on the clock.
class OverlayTest : public testing::PlatformTest {
protected:
    OverlayTest() {
        // Equals the canvas's reference resolution, so the scripted mouse positions correspond
        // directly to layout units.
        engine::Screen::SetSize(1280, 720);
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        overlay = PlatformOverlay::Create();
    }
    ~OverlayTest() override {
        input.reset();
        // Has to happen in this destructor: the base class is torn down afterwards, and OnDestroy
        // needs a living platform to take its hooks off. It also resets the static instance, so
        // the next test gets an overlay of its own.
        if (overlay != nullptr) engine::DestroyImmediate(&overlay->gameObject());
    }
    /// Plays `lines`, each "<frames from now> <action>", from a fresh input system.
    void Script(const std::vector<std::pair<int, std::string>>& lines) {
        // Drops the old input system before the new one is built; the assignment below alone would
        // have both alive for a moment.
        input.reset();
        std::string text;
        // Scripts use absolute frame numbers, so the current count is added: at frame 100, {20,
        // "key tap escape"} becomes "frame 120 key tap escape".
        for (const auto& [after, action] : lines)
            text += "frame " + std::to_string(engine::Time::frameCount() + after) + " " + action + "\n";
        input = std::make_unique<engine::InputSystem>(engine::InputAxes(engine::InputAxes::LoadProjectSettings()));
        input->AddSource(std::make_unique<engine::InputScript>(engine::InputScript::Parse(text)));
    }
    void Frames(int n) {
        // Steps are a fixed 1/60 s, so Frames(120) stands for two seconds.
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 60.0);
    }

    engine::EventSystem* events = nullptr;
    PlatformOverlay* overlay = nullptr;
    std::unique_ptr<engine::InputSystem> input;
};

// The sheet's buttons on a 1280 x 720 screen: Cancel on the left, Buy on the right.
constexpr const char* kBuyAt = "mouse move 815 80";
// Both buttons lie 175 pixels from the middle of the screen at 640, so a change to the sheet's
// layout means new positions here.
constexpr const char* kCancelAt = "mouse move 465 80";

TEST_F(OverlayTest, TheSheetIsAnsweredWithTheMouseTheKeysAndAGamepad) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> input;
        // Empty means that the input must not have answered the sheet by the time of the check.
        std::optional<bool> answer;
    };
    // Most actions wait until frame 20 because the sheet ignores presses while it comes up, which
    // the last case checks with a tap at frame 2.
    const Case cases[] = {
        {"a click on Buy", {{20, kBuyAt}, {21, "mouse click 0"}}, true},
        {"a click on Cancel", {{20, kCancelAt}, {21, "mouse click 0"}}, false},
        {"a click beside both", {{20, "mouse move 640 400"}, {21, "mouse click 0"}}, std::nullopt},
        {"Return presses the highlighted Buy", {{20, "key tap return"}}, true},
        {"Left, then Return presses Cancel", {{20, "key down left"}, {21, "key up left"}, {22, "key tap return"}}, false},
        {"Escape cancels", {{20, "key tap escape"}}, false},
        {"the pad's A buys", {{1, "joystick add 7 Pad"}, {20, "joystick down 7 0"}}, true},
        {"the pad's B cancels", {{1, "joystick add 7 Pad"}, {20, "joystick down 7 1"}}, false},
        {"a press while the sheet comes up does nothing", {{2, "key tap return"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<bool> answer;
        Script(c.input);
        overlay->sheet().Show({"kx.coinpack.1", "Pile of Coins", "$0.99"}, [&answer](bool buy) { answer = buy; });
        Frames(1);
        EXPECT_FALSE(events->isFocused()) << "the game takes no input under the sheet";
        // With the frame before, 41 frames pass, well beyond the last scripted action at frame 22.
        Frames(40);
        EXPECT_EQ(answer, c.answer);
        // Comes after the comparison, so it cannot alter the result. It closes a sheet that the
        // input left open, which would otherwise keep the focus and a callback pointing at this
        // round's local answer.
        overlay->sheet().Answer(false);
        EXPECT_TRUE(events->isFocused());
    }
}

TEST_F(OverlayTest, TheAdPlayerPaysOnlyForAVideoWatchedToTheEnd) {
    std::vector<std::string> log;
    AdSdk& ads = platform->ads();
    AdSdk::RewardedCallbacks r;
    r.rewarded = [&log](const std::string&, const AdSdk::Reward& reward) { log.push_back("rewarded " + reward.name); };
    r.closed = [&log] { log.push_back("closed"); };
    ads.SetRewardedCallbacks(r);
    ads.Init("c9ab7e04");

    // An empty script leaves no input that could close the video early.
    Script({});
    ads.ShowRewardedVideo("EarnCoinsVideo");
    Frames(3);
    ASSERT_TRUE(overlay->player().playing());
    EXPECT_FALSE(events->isFocused());
    // With the 3 frames above, this stops 27 frames short of the full length; the 40 that follow
    // end 13 frames past it.
    Frames(static_cast<int>(AdPlayer::REWARDED_SECONDS * 60) - 30);
    EXPECT_TRUE(log.empty()) << "nothing before the end";
    Frames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"rewarded Coins", "closed"}));
    EXPECT_FALSE(overlay->player().playing());
    EXPECT_TRUE(events->isFocused());

    // Closed early with the close button, or with Escape: closed, no reward.
    for (const char* how : {"close button", "escape"}) {
        SCOPED_TRACE(how);
        log.clear();
        if (std::string(how) == "escape") Script({{30, "key tap escape"}});
        else Script({{30, "mouse move 1220 670"}, {31, "mouse click 0"}});
        ads.ShowRewardedVideo("EarnCoinsVideo");
        Frames(60);
        // Comparing the whole log also shows that no reward was logged before the close.
        EXPECT_EQ(log, std::vector<std::string>{"closed"});
        EXPECT_FALSE(overlay->player().playing());
    }
}

TEST_F(OverlayTest, AnInterstitialPlaysItsCountdownAndCloses) {
    std::vector<std::string> log;
    AdSdk& ads = platform->ads();
    AdSdk::InterstitialCallbacks i;
    i.ready = [&log] { log.push_back("ready"); };
    i.showSucceeded = [&log] { log.push_back("shown"); };
    i.closed = [&log] { log.push_back("closed"); };
    // Set before loading, so that the ready callback is caught in the log.
    ads.SetInterstitialCallbacks(i);
    ads.Init("c9ab7e04");
    Script({});
    ads.LoadInterstitial();
    Frames(2);
    ASSERT_TRUE(ads.ShowInterstitial());
    Frames(2);
    EXPECT_TRUE(overlay->player().playing());
    // Counting the 2 frames before, this ends 7 frames after the countdown's length.
    Frames(static_cast<int>(AdPlayer::INTERSTITIAL_SECONDS * 60) + 5);
    EXPECT_EQ(log, (std::vector<std::string>{"ready", "shown", "closed"}));
    // One load pays for one showing.
    EXPECT_FALSE(ads.ShowInterstitial()) << "none is ready now";
}

TEST_F(OverlayTest, ToastsShowOneAfterAnother) {
    Script({});
    platform->toasts().Show("Saved", Toasts::kLengthShort);
    platform->toasts().Show("Welcome back", Toasts::kLengthLong);
    // The toast hook queues its work for the main thread, so frames must pass before the view has
    // a current toast.
    Frames(2);
    ASSERT_NE(overlay->toasts().current(), nullptr);
    EXPECT_EQ(overlay->toasts().current()->text, "Saved");
    // By now 122 frames, about 2.03 s, have passed: the short toast must be gone and the long one
    // up. The 215 frames below, about 3.58 s, must outlast the long one. Longer toasts or a pause
    // between them would need new counts.
    Frames(120);
    ASSERT_NE(overlay->toasts().current(), nullptr);
    EXPECT_EQ(overlay->toasts().current()->text, "Welcome back");
    Frames(215);
    EXPECT_EQ(overlay->toasts().current(), nullptr);
}

}  // namespace
}  // namespace platform
