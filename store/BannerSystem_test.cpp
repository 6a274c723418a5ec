// The game-over banner strip in the real level: which banners fill the slots over successive
// game overs, the rewarded videos behind the earn banners and their grants, and the prize-wheel
// banner's coin thresholds.

#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "online/BriskoMessages.h"
#include "platform/AdSdk.h"
#include "platform/Platform.h"
#include "screens/ScreensTestSupport.h"
#include "store/BannerSystem.h"

namespace {

using Placeholder = platform::AdSdk::Placeholder;

// Plays in the real level with its own simulated platform. Videos do not play by themselves here:
// the show hook collects them in `shown`, and a test ends one through WatchVideo.
class BannerSystemTest : public screens_testing::LevelTest {
protected:
    void SetUp() override {
        phone = std::make_unique<platform::Platform>();
        phone->ads().SetShowHook([this](std::shared_ptr<Placeholder> ad) { shown.push_back(std::move(ad)); });
        // The groups are static and their indices outlive a game over, so they are emptied for
        // each test. Otherwise the first banner would depend on which tests ran before.
        BannerSystem::earnBannerGroup = {};
        BannerSystem::spendBannerGroup = {};
        BannerSystem::promoBannerGroup = {};
        LevelTest::SetUp();
        // Short runs that beat nothing: no revive is offered, however many videos there are.
        GameData::current->travelledDistanceMax = 10000;
        // The earn banners need an available video, so no test starts before one has loaded.
        ASSERT_TRUE(StepUntil([] { return AdMediation::IsRewardedVideoAvailable(); }, 10));
    }
    // Undoes SetUp in reverse: the level goes first, while the platform it runs on still exists.
    void TearDown() override {
        LevelTest::TearDown();
        phone.reset();
    }

    [[nodiscard]] BannerSystem* strip() const {
        return gameOver()->gameObject().GetComponentInChildren<BannerSystem>(true);
    }
    /// The banner IDs in the three slots, in slot order ("-" for an empty slot).
    [[nodiscard]] std::vector<std::string> Slots() const {
        std::vector<std::string> ids;
        // A banner in a slot is the slot's first child and its object is named by its ID, so the
        // name tells which banner it is.
        for (const auto& slot : strip()->bannerSlots)
            ids.push_back(slot && slot->childCount() > 0 ? slot->GetChild(0)->gameObject().name() : "-");
        return ids;
    }
    // Fires the button's event directly, so whether the button is interactable has to be checked
    // separately. An unknown ID makes `at` throw.
    void Tap(const std::string& id) {
        BannerSystem::banners.at(id)->button->onClick.Invoke();
        Step();
    }
    /// Plays the last shown video to its end and lets its callbacks arrive.
    void WatchVideo() {
        ASSERT_FALSE(shown.empty());
        shown.back()->Watch();
        Step(3);
    }

    std::unique_ptr<platform::Platform> phone;
    std::vector<std::shared_ptr<Placeholder>> shown;
};

// Follows one earn banner from offer to payment, then ends the run to see the group move on to its
// other banner.
TEST_F(BannerSystemTest, SuccessiveGameOversRotateTheEarnBannersAndAVideoPaysItsKey) {
    PlayToResults(120);
    // A fatal assertion inside a helper returns from that helper alone, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    Step(30); // the banners slide in
    // One banner comes from the earn group, one from the spend group and the rest from the
    // promotions. RemoveAds gets the spend slot because the wheel is not eligible at this balance.
    EXPECT_EQ(Slots(), (std::vector<std::string>{"EarnKeys", "RemoveAds", "ShareMenu"})) << "no coins: no prize wheel";
    const auto keys = BannerSystem::banners.at("EarnKeys");
    EXPECT_TRUE(keys->root->gameObject().activeSelf());
    EXPECT_EQ(TextOf(&keys->root->gameObject(), "OnAppear/Item/RewardAmount"), "1");

    const int before = GameData::GetTotalKeyCount();
    Tap("EarnKeys");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->placement(), "GetKey");
    WatchVideo();
    // Compared with the count taken before the tap, so keys picked up during the run do not
    // matter.
    EXPECT_EQ(GameData::GetTotalKeyCount(), before + 1);
    EXPECT_TRUE(keys->inUse()) << "a paid banner stays in its slot";
    EXPECT_FALSE(keys->button->interactable()) << "showing its result, not an offer";
    EXPECT_EQ(keys->onConsumeTxt->text(), "+1 key!");
    EXPECT_TRUE(GameManager::delayInterstitial) << "no interstitial right after a rewarded video";

    // The next game over starts the earn group at its other banner.
    gameOver()->End(false);
    ASSERT_TRUE(WaitForNextLevel());
    CrashToResults(60);
    if (HasFatalFailure()) return;
    Step(30);
    // The first game over took EarnKeys and left the earn index at 1. Setup keeps that index for a
    // group of unchanged size, so EarnCoins is the first one looked at now.
    EXPECT_EQ(Slots()[0], "EarnCoins");
}

// Calls the result handler directly, without a video, so the reward's name and amount can be
// chosen freely.
TEST_F(BannerSystemTest, CoinVideoGrantsAreCappedAndNeedTheExpectedReward) {
    PlayToResults(120);
    if (HasFatalFailure()) return;
    BannerSystem* banners = strip();
    const auto coins = BannerSystem::banners.at("EarnCoins");
    struct Case {
        const char* name;
        int amount;
        int granted;
    };
    // A reward of the wrong name grants nothing, and neither does an amount of 0. 250 is cut to
    // MAX_AD_REWARD, which is 100, while 40 lies below the cap and is granted whole.
    for (const Case& c : {Case{"Key", 5, 0}, Case{"Coins", 0, 0}, Case{"Coins", 250, 100}, Case{"Coins", 40, 40}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.amount));
        const int before = GameData::current->coinsByAd;
        banners->OnCoinAdShowResult(c.name, c.amount);
        EXPECT_EQ(GameData::current->coinsByAd - before, c.granted);
        if (c.granted > 0) EXPECT_EQ(coins->onConsumeTxt->text(), "+" + std::to_string(c.amount) + " coins!");
    }
}

// Checks both sides of the two thresholds, PRIZE_WHEEL_TEASE at 50 and PRIZE_WHEEL_PRICE at 150.
TEST_F(BannerSystemTest, PrizeWheelBannerFollowsTheCoinBalance) {
    PlayToResults(120);
    if (HasFatalFailure()) return;
    BannerSystem* banners = strip();
    const auto wheel = BannerSystem::banners.at("PrizeWheel");
    struct Case {
        int coins;
        bool eligible;
        const char* appear;
        const char* consume;
    };
    // The countdown is the price minus the balance: 150 - 50 gives 100 and 150 - 149 gives 1. A
    // null text means the faces are not checked, an empty one that the face must be hidden.
    const Case cases[] = {
        {49, false, nullptr, nullptr},
        {50, true, "", "100 coins till the next prize"},
        {149, true, "", "1 coins till the next prize"},
        {150, true, "Win a prize!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        // The balance is put together from several counters, so all the others are zeroed and the
        // collected coins alone make up the total. The assertion below confirms that sum before
        // anything is evaluated.
        GameData::current->coinsCollectedTotal = c.coins;
        GameData::current->coinsSpentProducts = GameData::current->coinsSpentPrizes = 0;
        GameData::current->coinsPurchased = GameData::current->coinsByAd = GameData::current->coinsByPresent = 0;
        GameData::current->coinsByMission = 0;
        ASSERT_EQ(GameData::GetTotalCoinCount(), c.coins);
        EXPECT_EQ(banners->EvaluatePrizeWheelBanner(false), c.eligible);
        // The two spend banners exclude each other: ads removal is on offer just while the wheel
        // is not.
        EXPECT_EQ(BannerSystem::banners.at("RemoveAds")->IsEligible(), !c.eligible);
        if (c.appear == nullptr) continue;
        EXPECT_EQ(wheel->onAppear->activeSelf(), *c.appear != '\0');
        if (*c.appear) EXPECT_EQ(wheel->onAppearTxt->text(), c.appear);
        EXPECT_EQ(wheel->onConsume->activeSelf(), *c.consume != '\0');
        if (*c.consume) EXPECT_EQ(wheel->onConsumeTxt->text(), c.consume);
        // The countdown is shown on the result face, which cannot be tapped. The button works from
        // 150 coins on, when the offer text is set.
        EXPECT_EQ(wheel->button->interactable(), *c.appear != '\0');
    }
}

// With no videos to earn from and no ads left to remove, the first two groups add nothing. The
// tally is still 0 when the promotions are evaluated, so they fill all three slots.
TEST_F(BannerSystemTest, WithoutVideosOrAdsToRemoveThePromotionsFillTheStrip) {
    phone->ads().SetFill(false);
    GameData::adsRemoved = true;
    PlayToResults(120);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Slots(), (std::vector<std::string>{"ShareMenu", "RaceGhost", "WatchReplay"}));
    GameData::adsRemoved = false;
}

} // namespace

namespace {

// Adds access to the strip's own question dialog, which the tests answer by firing its option
// buttons.
class BannerOfferTest : public BannerSystemTest {
protected:
    /// The strip's offer dialog, once open.
    [[nodiscard]] engine::GameObject* Dialog() const {
        // A dialog that is missing and one that is merely inactive both give null, so null means
        // that no question is open.
        engine::Transform* dialog = strip()->transform().Find("OfferDialog");
        return dialog != nullptr && dialog->gameObject().activeSelf() ? &dialog->gameObject() : nullptr;
    }
    void Answer(const char* option) {
        // The option must be the name of a child under "Dialog/Options", here "Confirm" or
        // "Dismiss", because the result of Find is used unchecked.
        strip()->transform().Find(std::string("OfferDialog/Dialog/Options/") + option)->gameObject()
            .GetComponent<engine::Button>()->onClick.Invoke();
        Step(3);
    }
    [[nodiscard]] bool ScreenInteractable() const {
        return gameOver()->gameObject().GetComponent<engine::CanvasGroup>()->interactable;
    }
};

TEST_F(BannerOfferTest, APromotionOpensItsStorePageOnlyOnYes) {
    std::vector<std::string> opened;
    BriskoMessages::openUrl = [&](const std::string& address) { opened.push_back(address); };
    PlayToResults(120);
    if (HasFatalFailure()) return;
    // Dismiss goes first and both answers share one list. A single address at the end therefore
    // shows that declining opened nothing.
    for (const char* answer : {"Dismiss", "Confirm"}) {
        Tap("GostunPromo");
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(TextOf(Dialog(), "Dialog/Title"), "Gostun");
        EXPECT_TRUE(Dialog()->transform().Find("Dialog/Picture")->gameObject().activeSelf());
        Answer(answer);
        EXPECT_EQ(Dialog(), nullptr);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.zorbi.gostun"}));
    BriskoMessages::openUrl = nullptr;
}

// Walks the offer through its waiting state, the question and a refusal, after which the banner
// has to be usable again.
TEST_F(BannerOfferTest, RemovingAdsAsksAtTheStoresPriceAndADeclineGivesTheScreenBack) {
    PlayToResults(120);
    if (HasFatalFailure()) return;
    const auto removeAds = BannerSystem::banners.at("RemoveAds");
    Tap("RemoveAds");
    // The screen is locked from the tap until the question is answered, so nothing else can be
    // started while the price is on its way.
    EXPECT_FALSE(ScreenInteractable()) << "waiting for the store";
    EXPECT_EQ(removeAds->onConsumeTxt->text(), "Loading...");
    ASSERT_TRUE(StepUntil([this] { return Dialog() != nullptr; }, 120)) << "the store's price arrives";
    // The confirm button carries the price the store sent as its label.
    EXPECT_EQ(TextOf(Dialog(), "Dialog/Options/Confirm/Text"), "$1.99");
    Answer("Dismiss");
    EXPECT_TRUE(ScreenInteractable());
    // Declining must also clear the transaction flag, along with unlocking the screen and
    // restoring the offer face.
    EXPECT_FALSE(strip()->isTransacting);
    EXPECT_TRUE(removeAds->onAppear->activeSelf()) << "back to its offer";
    EXPECT_TRUE(removeAds->button->interactable());
    EXPECT_FALSE(GameData::HasPaidToRemoveAds());
}

} // namespace
