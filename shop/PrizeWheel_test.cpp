// The prize wheel and its screen, over the shipped template: flicks and drags, the segment under
// the arm, payment at launch, the prize popup, enhancements and the short-of-coins dialog.

#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "shop/InsufficientFundsDialog.h"
#include "shop/ItemPrize.h"
#include "shop/ItemPrizeDisplay.h"
#include "shop/PrizeWheel.h"
#include "shop/PrizeWheelEnhancementManager.h"
#include "shop/PrizeWheelItem.h"
#include "shop/PrizeWheelScreen.h"
#include "shop/ShopTestSupport.h"
#include "ui/Gamepad.h"

namespace {

using State = PrizeWheelScreen::State;

// Each test gets a live screen opened through Show with two recording exits: leaving raises
// `exits`, and equipping stores the prize id in `equipped`. The tests act on the screen, its
// wheels and its popup directly, and time moves on through Frame(), so a number of frames stands
// for elapsed time.
class PrizeWheelTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The prize pool is static and outlives a single test, so it is dropped here and again in
        // TearDown; otherwise prizes set up by one test could carry over into the next.
        ItemPrize::prizePool.reset();
        engine::GameObject::Create("Gamepad")->AddComponent<Gamepad>();
        screen = Spawn("Zorbi/UI/PrizeWheelScreen")->GetComponent<PrizeWheelScreen>();
        ASSERT_NE(screen, nullptr);
        screen->Show([this] { ++exits; }, [this](const std::string& id) { equipped = id; });
        Frame();
    }
    void TearDown() override {
        ItemPrize::prizePool.reset();
        ShopTest::TearDown();
    }
    // Sets the balance instead of adding to it: the difference from the current total is added,
    // and it may be negative. With 500 coins in hand, GiveCoins(150) adds -350.
    void GiveCoins(int coins) { GameData::AddPresentCoins(coins - GameData::GetTotalCoinCount()); }
    PrizeWheel& costume() { return *screen->costumeWheel; }
    /// Frames until the prize popup shows (at most `limit`); the frames it took.
    int FramesUntilPrize(int limit = 1200) {
        // Counting starts at 1, so -1 is left to mean that the frames ran out. Callers check for a
        // result above 0, which makes a wheel that never delivers its prize fail the test instead
        // of hanging it.
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (screen->prizeDisplay->gameObject().activeSelf()) return i;
        }
        return -1;
    }
    std::vector<std::string> Ids(const PrizeWheel& wheel) {
        std::vector<std::string> ids;
        // A missing segment becomes an empty string instead of being skipped, so position k in the
        // list still means segment k.
        for (const auto& item : wheel.prizes) ids.push_back(item ? item->ID : "");
        return ids;
    }

    PrizeWheelScreen* screen = nullptr;
    int exits = 0;
    std::string equipped;
};

TEST_F(PrizeWheelTest, TheSegmentUnderTheArmIsTheOneTheProgressionNames) {
    PrizeWheel& wheel = costume();
    ASSERT_EQ(wheel.prizes.size(), 8u);
    EXPECT_EQ(wheel.segmentAngle, 45.0f);
    EXPECT_EQ(wheel.armAngle, 0.0f);
    // An angle just short of a full turn checks the wrap. Segments are centred on multiples of 45
    // degrees, so half a segment counts in: 350 + 22.5 = 372.5, which wraps to 12.5, and 12.5 / 45
    // = 0.2778.
    wheel.wheel->SetLocalRotation(glm::angleAxis(glm::radians(350.0f), glm::vec3(0, 0, 1)));
    EXPECT_NEAR(wheel.GetWheelProgression(), 0.2778f, 1e-3f);
    // The laid-out segment k points at the arm when the wheel stands at k segments (a few degrees
    // either way), so what the player sees under the arm is what he wins.
    const glm::vec3 centre = wheel.wheel->position();
    const glm::vec3 toArm = glm::normalize(wheel.arm->position() - centre);
    for (int k = 0; k < 8; ++k) {
        // 20 degrees stays inside the half segment of 22.5 on both sides. For k = 7 and +20 the
        // wheel stands at 335, and (335 + 22.5) / 45 = 7.94 still rounds down to 7.
        for (float off : {-20.0f, 20.0f}) {
            wheel.wheel->SetLocalRotation(glm::angleAxis(glm::radians(k * 45.0f + off), glm::vec3(0, 0, 1)));
            EXPECT_EQ(static_cast<int>(std::floor(wheel.GetWheelProgression())), k) << k << " " << off;
            const glm::vec3 up = wheel.prizes[static_cast<std::size_t>(k)]->transform().up();
            // The cosine falls as the angle grows, so a dot product above cos(22.5) means the
            // segment points less than half a segment away from the arm.
            EXPECT_GT(glm::dot(glm::normalize(glm::vec2(up)), glm::vec2(toArm)), std::cos(glm::radians(22.5f))) << k;
        }
    }
}

TEST_F(PrizeWheelTest, OnlyAFlickFasterThanTheLaunchSpeedSpinsAndPays) {
    struct Case {
        float flick;
        bool launches;
        float speed;
    };
    // The cases sit on both sides of the launch speed and beyond the top speed: 5.0 is too slow,
    // 5.5 launches unchanged, and 37 in either direction is cut to 10 with its sign kept.
    for (const Case c : {Case{5.0f, false, 0.0f}, Case{5.5f, true, 5.5f}, Case{37.0f, true, 10.0f}, Case{-37.0f, true, -10.0f}}) {
        SCOPED_TRACE(c.flick);
        // A launch in the previous case has spent the coins, so each case starts again from
        // exactly one costume spin.
        GiveCoins(150);
        screen->SelectWheel(screen->costumeWheel.get(), screen->costumeWheelEnhancement.get());
        ASSERT_EQ(screen->state, State::Prespin);
        EXPECT_EQ(GameData::GetTotalCoinCount(), 150) << "choosing a wheel costs nothing";
        // The camera moves over time, so two seconds' worth of frames pass before its position is
        // read.
        for (int i = 0; i < 120; ++i) Frame();
        EXPECT_LT(screen->prizeWheelRootObj->transform().Find("StageCamera")->localPosition().x, -2.0f)
            << "the camera closes in on the chosen wheel";
        costume().Flick(c.flick);
        Frame();
        EXPECT_EQ(costume().spinLaunched, c.launches);
        if (c.launches) {
            // The comparison is exact, so the speed must still be the full launch speed after the
            // first frame, with no slowing applied yet.
            EXPECT_EQ(costume().spinSpeed, c.speed);
        }
        EXPECT_EQ(GameData::GetTotalCoinCount(), c.launches ? 0 : 150);
        EXPECT_EQ(screen->state, c.launches ? State::Spinning : State::Prespin);
        if (c.launches) {
            ASSERT_GT(FramesUntilPrize(), 0);
            screen->prizeDisplay->DismissWithResult(0);
            // Keys and pads go on from the wheel choice, not from the closed popup's answers.
            const engine::Selectable* first = Gamepad::GetFirstButtonForNavigation();
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->gameObject().name(), "Button");
            EXPECT_TRUE(first->gameObject().activeInHierarchy());
        } else {
            // A flick that is too slow leaves the screen in Prespin with a wheel chosen. The test
            // undoes that by hand, so that the next case begins at Normal like the ones that end
            // with a prize.
            screen->activeWheel = nullptr;
            screen->ChangeState(State::Normal);
        }
        EXPECT_EQ(screen->state, State::Normal);
    }
    EXPECT_EQ(exits, 0) << "keeping a prize stays on the screen";
}

TEST_F(PrizeWheelTest, ASpinWinsTheSegmentUnderTheArmHalfASecondAfterItRests) {
    GiveCoins(500);
    screen->SelectWheel(screen->boardWheel.get(), screen->boardWheelEnhancement.get());
    PrizeWheel& wheel = *screen->boardWheel;
    std::string won;
    wheel.onSpinResult.Add([&](const std::string& id) { won = id; });
    int restFrame = -1, frame = 0;
    wheel.Flick(9.0f);
    while (won.empty() && frame < 1200) {
        Frame();
        ++frame;
        // A wheel that has not launched is slow too, so spinLaunched must be checked as well, or
        // the rest frame could be noted before the spin began. Only the first slow frame after the
        // launch is kept.
        if (restFrame < 0 && wheel.spinLaunched && std::fabs(wheel.spinSpeed) <= 0.015f) restFrame = frame;
    }
    ASSERT_FALSE(won.empty());
    EXPECT_NEAR(frame - restFrame, 30, 1) << "0.5 s at 60 frames a second";
    EXPECT_EQ(won, wheel.prizes[static_cast<std::size_t>(std::floor(wheel.GetWheelProgression()))]->ID);
    EXPECT_FALSE(wheel.enabled());
    EXPECT_FALSE(screen->canvasGroup()->interactable) << "nothing else is pressed while the prize shows";
    ItemPrizeDisplay& popup = *screen->prizeDisplay;
    ASSERT_TRUE(popup.gameObject().activeSelf());
    EXPECT_FALSE(popup.nameTxt->text().empty()) << won;
    // Equipping leaves the screen towards the opener's equip exit.
    popup.DismissWithResult(1);
    EXPECT_TRUE(screen->canvasGroup()->interactable);
    EXPECT_FALSE(wheel.spinLaunched);
    // Leaving is a routine that waits a frame before it calls the exit action and then switches
    // off the stage and the screen, so the outcome is checked two frames after the popup closes.
    Frame();
    Frame();
    EXPECT_EQ(equipped, won);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    EXPECT_FALSE(screen->prizeWheelRootObj->activeSelf());
}

TEST_F(PrizeWheelTest, ADragAcrossTheWheelLaunchesIt) {
    GiveCoins(150);
    screen->SelectWheel(screen->costumeWheel.get(), screen->costumeWheelEnhancement.get());
    Frame();
    // A finger on the wheel's rim sweeping 12 degrees a frame round its centre.
    const engine::Camera& cam = *costume().camera;
    const glm::vec3 centre = costume().transform().position();
    std::string script;
    for (int i = 0; i <= 6; ++i) {
        const float a = glm::radians(-30.0f + 12.0f * i);
        const glm::vec3 p = cam.WorldToScreenPoint(centre + 1.4f * glm::vec3(std::cos(a), std::sin(a), -0.1f));
        // No frame runs inside this loop, so every sample counts from the same frame number. The
        // touch begins 2 frames ahead at -30 degrees, its last move comes 8 ahead at 42 degrees,
        // and the finger lifts 9 ahead.
        const int frame = engine::Time::frameCount() + 2 + i;
        script += i == 0 ? fmt::format("frame {} touch begin 1 {:.0f} {:.0f}\n", frame, p.x, p.y)
                         : fmt::format("frame {} touch move 1 {:.0f} {:.0f}\n", frame, p.x, p.y);
    }
    script += fmt::format("frame {} touch end 1\n", engine::Time::frameCount() + 9);
    engine::InputSystem input(engine::testing::ContentAxes());
    input.AddSource(std::make_unique<engine::InputScript>(engine::InputScript::Parse(script)));
    for (int i = 0; i < 8; ++i) Frame();
    // The finger is still down after eight frames, so a wheel being dragged and one already
    // launched are both accepted. Only after two more frames, which cover the lift, must it have
    // launched.
    EXPECT_TRUE(costume().dragging || costume().spinLaunched);
    Frame();
    Frame();
    EXPECT_TRUE(costume().spinLaunched);
    EXPECT_EQ(GameData::GetTotalCoinCount(), 0);
    EXPECT_GT(FramesUntilPrize(), 0);
}

TEST_F(PrizeWheelTest, ShortOfCoinsTheDialogOpensAndThePriceTurnsRed) {
    auto* dialog = Spawn("Zorbi/Shop/InsufficientFundsDialog")->GetComponent<InsufficientFundsDialog>();
    Frame();
    GiveCoins(149);
    screen->UpdateSpinAvaliability();
    EXPECT_EQ(screen->costumeSpinCostText->text(), "150");
    EXPECT_EQ(screen->costumeSpinCostText->color(), (engine::Color{1, 0, 0, 1}));
    screen->SelectWheel(screen->costumeWheel.get(), screen->costumeWheelEnhancement.get());
    EXPECT_EQ(screen->state, State::Normal);
    EXPECT_TRUE(dialog->activeSelf());
    // A balance equal to the price is enough: 150 coins turn the costume price white, while the
    // board price of 500 stays red.
    GiveCoins(150);
    screen->UpdateSpinAvaliability();
    EXPECT_EQ(screen->costumeSpinCostText->color(), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(screen->boardSpinCostText->color(), (engine::Color{1, 0, 0, 1}));
}

TEST_F(PrizeWheelTest, EnhancementsLastUntilTheNextResult) {
    PrizeWheelEnhancementManager& better = *screen->costumeWheelEnhancement;
    const std::vector<std::string> before = Ids(costume());
    ASSERT_TRUE(better.avaliable());
    better.Step();
    costume().UpdateSegments();
    std::vector<std::string> after = before;
    // One step changes only segment 2; the other seven must keep their ids.
    after[2] = "CostumeSet";
    EXPECT_EQ(Ids(costume()), after);
    better.Step();
    EXPECT_FALSE(better.avaliable());
    GiveCoins(150);
    screen->SelectWheel(screen->costumeWheel.get(), &better);
    costume().Flick(8.0f);
    ASSERT_GT(FramesUntilPrize(), 0);
    // The finished spin must take the enhancement back to step 0 and restore the original segment
    // ids, so a paid improvement of the odds serves one spin.
    EXPECT_EQ(better.stepIndex, 0);
    EXPECT_EQ(Ids(costume()), before);
}

TEST_F(PrizeWheelTest, PrizeIdsAreMatchedExactly) {
    EXPECT_EQ(PrizeWheelScreen::ParsePrizeID("BoardDeck"), ItemPrize::Type::BoardDeck);
    EXPECT_EQ(PrizeWheelScreen::ParsePrizeID("SpecialBoard"), ItemPrize::Type::SpecialBoard);
    EXPECT_EQ(PrizeWheelScreen::ParsePrizeID("boarddeck"), std::nullopt);
    EXPECT_EQ(PrizeWheelScreen::ParsePrizeID("BoardCombo"), std::nullopt);
    // An unknown segment shows an empty popup and equips nothing.
    screen->activeWheel = screen->costumeWheel;
    // The result is handed over directly, with no spin and no payment, which lets the test use an
    // id that no segment carries.
    screen->OnResult("Nothing");
    EXPECT_TRUE(screen->prizeDisplay->gameObject().activeSelf());
    EXPECT_EQ(screen->prizeDisplay->nameTxt->text(), "");
}

}  // namespace
