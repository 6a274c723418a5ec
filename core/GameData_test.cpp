/*
 * Checks the profile through GameData's static functions: balances and session counters, presents,
 * shop items, equipment, index limits, flags and achievements. The fixture resets the shared
 * static state around a test, so none depends on what an earlier one left behind. The present
 * tests move the fixture's clock, while the store tests plug a small catalogue into the
 * ProfileServices callbacks. Results are read through getters as well as straight from the current
 * profile and the session fields, which also pins down where an amount is kept.
 */
#include <map>

#include "core/GameDataTestSupport.h"

namespace {

using Profile = GameDataTest;

TEST_F(Profile, AFreshProfile) {
    EXPECT_EQ(GameData::GetTotalCoinCount(), 0);
    EXPECT_EQ(GameData::GetTotalKeyCount(), 0);
    EXPECT_TRUE(GameData::GetCostumeAvailable(0));
    // Costume 20 is what character 1 wears by default, so it has to be available from the start
    // just like costume 0 for character 0.
    EXPECT_TRUE(GameData::GetCostumeAvailable(20));
    EXPECT_FALSE(GameData::GetCostumeAnyPartAvaliable(1));
    for (int location = 0; location < 4; ++location) {
        EXPECT_EQ(GameData::GetCostumeForPart(0, location), 0);
        EXPECT_EQ(GameData::GetCostumeForPart(1, location), 20);
    }
    for (const auto kind : {BoardPartType::Deck, BoardPartType::Trucks, BoardPartType::Graphic}) {
        EXPECT_TRUE(GameData::GetBoardPartUnlocked(0, kind));
        EXPECT_FALSE(GameData::GetBoardPartUnlocked(1, kind));
        EXPECT_EQ(GameData::GetBoardPart(kind), 0);
    }
    EXPECT_FALSE(GameData::UsingSpecialBoard());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GameData::GetPowerupLevel(i), 1);
    }
    EXPECT_TRUE(GameData::IsPresentAvaliable());
    // The award time starts at the clock's current value, yet a present is already available: a
    // new profile does not have to wait out the first interval.
    EXPECT_EQ(GameData::current->presentLastAwardedTime, T0);
    EXPECT_EQ(GameData::crashType(), 0);
}

TEST_F(Profile, BalancesComeFromLedgers) {
    // One row of the ledger table. The earned columns are kept apart from the balance because
    // coins collected in a run, purchases and spending change the balance without changing the
    // earned total.
    struct Case {
        const char* name;
        std::function<void()> apply;
        int coins, keys, coinsEarned, keysEarned;
    };
    const std::vector<Case> cases = {
        {"collected in the run", [] { GameData::AddCollectedCoin(5); GameData::AddCollectedKey(2); }, 5, 2, 0, 0},
        {"trick coins", [] { GameData::AddTrickCoins(7); }, 7, 0, 0, 0},
        {"ads, presents, missions", [] {
             // Coins add up to 10 + 20 + 30 = 60 and keys to 1 + 2 + 3 = 6, and these sources
             // count as earned too.
             GameData::AddCoinsByAd(10), GameData::AddPresentCoins(20), GameData::AddMissionCoins(30);
             GameData::AddKeysByAd(1), GameData::AddPresentKeys(2), GameData::AddMissionKeys(3);
         }, 60, 6, 60, 6},
        {"purchases are not earnings", [] {
             GameData::current->coinsPurchased = 500, GameData::current->keysPurchased = 5;
         }, 500, 5, 0, 0},
        {"sinks", [] {
             // Spending lowers the balance but not the earned total: 100 - 30 - 50 leaves 20 coins
             // and 10 - 1 - 2 - 3 leaves 4 keys, while the earned columns stay at 100 and 10.
             GameData::AddCoinsByAd(100), GameData::AddKeysByAd(10);
             GameData::SpendCoinsOnPrize(30), GameData::SpendCoinsOnProduct(50);
             GameData::SpendKeysOnRevive(1), GameData::SpendKeysOnPrize(2), GameData::SpendKeysOnProduct(3);
         }, 20, 4, 100, 10},
        {"nothing checks the balance", [] { GameData::SpendCoinsOnProduct(5); }, -5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A balance draws on both the profile and the static session counters, so both are renewed
        // or one row would leak into the next.
        GameData::current = std::make_unique<GameData>();
        GameData::ResetSessionStats();
        c.apply();
        EXPECT_EQ(GameData::GetTotalCoinCount(), c.coins);
        EXPECT_EQ(GameData::GetTotalKeyCount(), c.keys);
        EXPECT_EQ(GameData::GetCoinEarnTotal(), c.coinsEarned);
        EXPECT_EQ(GameData::GetKeyEarnTotal(), c.keysEarned);
    }
}

TEST_F(Profile, DoublersDoubleCollectedCoinsAndKeysButNotTrickCoins) {
    GameData::ApplyNonConsumable("kx.coindoubler.1");
    GameData::ApplyNonConsumable("kx.keydoubler.1");
    GameData::AddCollectedCoin(3);
    // Three collected coins are credited as six, because the doubler is applied at the moment of
    // collecting.
    EXPECT_EQ(GameData::coinsCollected, 6);
    GameData::AddTrickCoins(3);
    // Trick coins go into coinsCollected as well as their own counter, undoubled: 6 + 3 = 9.
    EXPECT_EQ(GameData::coinsCollected, 9);
    EXPECT_EQ(GameData::trickCoinsCollected, 3);
    GameData::AddCollectedKey(2);
    EXPECT_EQ(GameData::keysCollected, 4);
}

TEST_F(Profile, SessionStatsFoldIntoTheProfileWithoutMovingTheBalance) {
    GameData::current->travelledDistanceMax = 300;
    GameData::current->travelledDistanceTotal = 1000;
    GameData::AddCoinsByAd(40);
    GameData::AddCollectedCoin(12);
    GameData::AddTrickCoins(3);
    GameData::AddCollectedKey(1);
    GameData::travelledDistance = 450;
    GameData::tricksCompleted = 9;
    GameData::crashTypes = {6, 7};
    // Taken before the fold: 40 + 12 + 3 = 55 coins and 1 key. The session amounts already count
    // towards the balance, so moving them into the profile must not change it.
    const int coins = GameData::GetTotalCoinCount();
    const int keys = GameData::GetTotalKeyCount();
    GameData::ApplySessionStats();
    EXPECT_EQ(GameData::GetTotalCoinCount(), coins);
    EXPECT_EQ(GameData::GetTotalKeyCount(), keys);
    // Trick coins are part of the lifetime total: 12 + 3 = 15.
    EXPECT_EQ(GameData::current->coinsCollectedTotal, 15);
    EXPECT_EQ(GameData::current->keysCollectedTotal, 1);
    // The run's 450 beats the old best of 300 and is also added to the total, 1000 + 450 = 1450.
    EXPECT_EQ(GameData::GetTravelledDistanceMax(), 450);
    EXPECT_EQ(GameData::GetTravelledDistanceTotal(), 1450);
    EXPECT_EQ(GameData::current->runCount, 1u);
    // The collected counters have to be emptied by the fold itself. Left as they were, they would
    // be counted a second time next to the totals.
    EXPECT_EQ(GameData::coinsCollected + GameData::trickCoinsCollected + GameData::keysCollected, 0);
    EXPECT_EQ(GameData::travelledDistance, 450) << "read by the game-over screen until the reset";
    EXPECT_EQ(GameData::crashType(), 7);
    // The reset clears what the fold leaves standing for the game-over screen: distance, tricks
    // and crash types.
    GameData::ResetSessionStats();
    EXPECT_EQ(GameData::travelledDistance, 0);
    EXPECT_EQ(GameData::tricksCompleted, 0);
    EXPECT_TRUE(GameData::crashTypes.empty());
    GameData::travelledDistance = 200;
    GameData::ApplySessionStats();
    EXPECT_EQ(GameData::GetTravelledDistanceMax(), 450) << "a shorter run keeps the best";
}

TEST_F(Profile, DailyPresentsComeEverySixHours) {
    now = T0;  // 10:00 UTC
    ASSERT_TRUE(GameData::EligibleForPresentForDay());
    GameData::SetPresentCollected();
    EXPECT_EQ(GameData::GetPresentsCollected(), 1);
    // The interval runs from the moment of collection, 10:00, and its end is inclusive: one second
    // before 16:00 is too early, 16:00 itself is enough.
    const std::vector<std::pair<int64_t, bool>> times = {
        {T0 + Ticks::PER_HOUR, false},
        {T0 + 6 * Ticks::PER_HOUR - Ticks::PER_SECOND, false},
        {T0 + 6 * Ticks::PER_HOUR, true},  // 16:00 exactly
        {T0 + 30 * Ticks::PER_HOUR, true},
    };
    for (const auto& [at, eligible] : times) {
        now = at;
        EXPECT_EQ(GameData::EligibleForPresentForDay(), eligible) << (at - T0) / Ticks::PER_SECOND << " s";
        // Without a seasonal service the general check gives the same answer as the six-hour
        // check.
        EXPECT_EQ(GameData::IsPresentAvaliable(), eligible) << "no season hands out presents";
    }
    now = T0 + Ticks::PER_HOUR;
    // One hour after collecting, five of the six hours remain.
    EXPECT_EQ(GameData::TimeToNextPresent(), Ticks::TimeSpan(5 * Ticks::PER_HOUR));
}

TEST_F(Profile, SeasonalPresentsComeOncePerLocalDayAndKeepAStreak) {
    int64_t season = 1111;
    GameData::services.seasonUsingPresents = [] { return true; };
    // The callback reads season by reference, so assigning the variable further down changes the
    // running season without installing a new callback.
    GameData::services.seasonPresentsIdentifier = [&] { return season; };
    // The test's local time is UTC+2: local midnight of T0's day is 22:00 UTC the day before.
    const int64_t localMidnight = T0 - 10 * Ticks::PER_HOUR - 2 * Ticks::PER_HOUR + Ticks::PER_DAY;
    // localMidnight is where 2 March begins in local time, 22:00 UTC on 1 March. The first present
    // is taken half an hour before it.
    now = localMidnight - 30 * 60 * Ticks::PER_SECOND;  // 23:30 local
    ASSERT_TRUE(GameData::EligibleForPresentForSeason());
    GameData::SetPresentForSeasonCollected();
    EXPECT_EQ(GameData::current->presentsForSeasonIdentifier, 1111);
    EXPECT_EQ(GameData::GetPresentsForSeasonCollectedStreak(), 1);
    now = localMidnight - Ticks::PER_SECOND;
    EXPECT_FALSE(GameData::EligibleForPresentForSeason());
    // Only thirty minutes have passed since the first present, so it is the change of local date
    // that counts here and not a number of hours.
    now = localMidnight;  // 00:00 local
    EXPECT_TRUE(GameData::EligibleForPresentForSeason());
    now = localMidnight + 12 * Ticks::PER_HOUR;  // noon local
    GameData::SetPresentForSeasonCollected();
    EXPECT_EQ(GameData::GetPresentsForSeasonCollectedStreak(), 2);

    struct Gap {
        int days;  // local days after the last present, opened at noon
        int streak;
    };
    // The last present was taken at noon on 2 March. These checks run at 01:00 local on 3, 4 and 5
    // March, which is 13, 37 and 61 hours later: the streak of 2 survives the first two and has
    // lapsed by the third.
    for (const auto& [days, streak] : {Gap{1, 2}, Gap{2, 2}, Gap{3, 0}}) {
        now = localMidnight + days * Ticks::PER_DAY + Ticks::PER_HOUR;
        EXPECT_EQ(GameData::GetPresentsForSeasonCollectedStreak(), streak) << days << " days later";
    }
    // The streak is set by hand and the clock put back to one day after the last present, where
    // the loop above showed a streak still holds. The 0 below can therefore come only from the new
    // season identifier.
    GameData::current->presentsForSeasonCollectedStreak = 4;
    now = localMidnight + Ticks::PER_DAY;
    season = 2222;
    EXPECT_EQ(GameData::GetPresentsForSeasonCollectedStreak(), 0) << "a new season starts again";

    GameData::services.seasonUsingPresents = [] { return false; };
    // Even with days gone by since the last present, no seasonal present is due while the season
    // does not use presents.
    now += 5 * Ticks::PER_DAY;
    EXPECT_FALSE(GameData::EligibleForPresentForSeason());
}

// Adds a shop to the profile fixture: item indices, costume owners, coin and key packs, one bundle
// and a record of the notifications that were removed.
class StoreProfile : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        using ItemSet = ProfileServices::ItemSet;
        // Several indices sit on a limit on purpose. Deck 31 and graphic 63 are the last that fit,
        // deck 32 and costume 60 lie beyond the range.
        const std::map<std::pair<ItemSet, std::string>, int32_t> items = {
            {{ItemSet::Costume, "m.punk"}, 3},       {{ItemSet::Costume, "f.far"}, 60},
            {{ItemSet::SpecialBoard, "sb.fire"}, 2}, {{ItemSet::Truck, "t.gold"}, 5},
            {{ItemSet::Deck, "d.maple"}, 31},        {{ItemSet::Graphic, "g.star"}, 63},
            {{ItemSet::Deck, "d.far"}, 32},          {{ItemSet::Costume, "m.girl"}, 21},
        };
        // The map is captured by copy because the local one ends with SetUp while the callback
        // lives on. An unknown id gives -1, which the setters have to refuse.
        GameData::services.itemIndexById = [items](ItemSet set, const std::string& id) {
            const auto found = items.find({set, id});
            return found == items.end() ? -1 : found->second;
        };
        GameData::services.costumeCharacter = [](int32_t costume) { return costume >= 20 ? 1 : 0; };
        GameData::services.shopItem = [](const std::string& id) -> std::optional<ProfileServices::ShopItem> {
            if (id == "kx.coinpack.1") return ProfileServices::ShopItem{1000, 0};
            if (id == "kx.keypack.1") return ProfileServices::ShopItem{0, 10};
            return std::nullopt;
        };
        GameData::services.packProducts = [](const std::string& id) -> std::optional<std::vector<std::string>> {
            // The bundle lists itself as its last product, so applying it also checks that
            // expanding a bundle comes to an end.
            if (id == "pack.starter") return std::vector<std::string>{"kx.coindoubler.1", "m.punk", "pack.starter"};
            return std::nullopt;
        };
        GameData::services.removeNotificationForProduct = [this](const std::string& id) { removed.push_back(id); };
    }
    // Ids in the order their notifications were removed; the tests look at the first and the last.
    std::vector<std::string> removed;
};

TEST_F(StoreProfile, ConsumablesCreditPacksAndSave) {
    EXPECT_TRUE(GameData::IsConsumable("kx.coinpack.1"));
    EXPECT_FALSE(GameData::IsConsumable("kx.coindoubler.1"));
    // The pack's amount is multiplied by the quantity: 2 times 1000 coins.
    EXPECT_TRUE(GameData::ApplyConsumable("kx.coinpack.1", 2));
    EXPECT_TRUE(GameData::ApplyConsumable("kx.keypack.1", 1));
    // Both refused ids must credit nothing: one is not in the shop, the other is bought once and
    // kept.
    EXPECT_FALSE(GameData::ApplyConsumable("kx.coinpack.unknown", 1));
    EXPECT_FALSE(GameData::ApplyConsumable("kx.coindoubler.1", 1));
    EXPECT_EQ(GameData::GetTotalCoinCount(), 2000);
    EXPECT_EQ(GameData::GetTotalKeyCount(), 10);
    // The test makes no save call of its own. Waiting first and loading afterwards shows that
    // applying a consumable wrote the purchase to disk, since Load takes the profile from there.
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    ASSERT_TRUE(GameData::Load());
    EXPECT_EQ(GameData::current->coinsPurchased, 2000);
}

TEST_F(StoreProfile, NonConsumablesSetLaunchEntitlements) {
    GameData::ApplyNonConsumable("skater.removeads");
    EXPECT_TRUE(GameData::HasPaidToRemoveAds());
    GameData::ApplyNonConsumable("pack.starter");
    EXPECT_TRUE(GameData::HasCoinDoubler());
    EXPECT_TRUE(GameData::GetCostumePurchased(3));
    EXPECT_TRUE(GameData::GetCostumeAvailable(3));
    // Purchases are held in the static IAP arrays, apart from the unlock bits in the profile, so a
    // bought costume is available without its parts counting as unlocked.
    EXPECT_FALSE(GameData::GetCostumePartUnlocked(3, 0)) << "bought, not won";
    for (const char* id : {"sb.fire", "t.gold", "d.maple", "g.star", "f.far", "d.far"}) {
        GameData::ApplyNonConsumable(id);
    }
    EXPECT_TRUE(GameData::GetSpecialBoardPurchased(2));
    EXPECT_TRUE(GameData::GetBoardPartPurchased(5, BoardPartType::Trucks));
    EXPECT_TRUE(GameData::GetBoardPartAvailable(31, BoardPartType::Deck));
    EXPECT_TRUE(GameData::GetBoardPartPurchased(63, BoardPartType::Graphic));
    // One bit per deck, eight to a byte: deck 31 is byte 31 / 8 = 3, bit 31 % 8 = 7, hence 0x80.
    // Deck 32 would need a fifth byte.
    EXPECT_EQ(GameData::decksIAP, (std::array<uint8_t, 4>{0, 0, 0, 0x80})) << "deck 32 does not fit and is skipped";
    EXPECT_EQ(GameData::costumePartsIAP[15], 0) << "costume 60 does not fit";
    EXPECT_FALSE(GameData::GetCostumePurchased(60));
    EXPECT_EQ(removed.front(), "m.punk") << "the doubler stops before the notification";
    // The notification goes even for a product whose index did not fit; deck 32 was the last one
    // applied.
    EXPECT_EQ(removed.back(), "d.far");
}

TEST_F(StoreProfile, CostumesAndBoardParts) {
    GameData::SetCostumeUnlocked(std::string("m.punk"));
    // The unknown id resolves to -1 and is ignored.
    GameData::SetCostumeUnlocked(std::string("unknown"));
    EXPECT_TRUE(GameData::GetCostumeAvailable(3));
    GameData::SetCostumePartUnlocked(4, 2);
    // One unlocked part is enough for the first check, while the whole costume asks for more than
    // part 2.
    EXPECT_TRUE(GameData::GetCostumeAnyPartAvaliable(4));
    EXPECT_FALSE(GameData::GetCostumeAvailable(4));
    // The costume itself decides who wears it: 21 belongs to character 1, so character 0 keeps
    // costume 0.
    GameData::SetCostume(21);  // character 1's costume
    EXPECT_EQ(GameData::GetCostumeForPart(1, 3), 21);
    EXPECT_EQ(GameData::GetCostumeForPart(0, 3), 0);
    // Costume 3 belongs to character 0, so only that character's location 1 changes.
    GameData::SetCostumeForPart(3, 1);
    EXPECT_EQ(GameData::GetCostumeForPart(0, 1), 3);

    GameData::SetSpecialBoardUnlocked(2);
    GameData::SetSpecialBoard(2);
    EXPECT_TRUE(GameData::UsingSpecialBoard());
    GameData::SetBoardPartUnlocked(7, BoardPartType::Graphic);
    GameData::SetBoardPart(7, BoardPartType::Graphic);
    EXPECT_EQ(GameData::GetBoardPart(BoardPartType::Graphic), 7);
    EXPECT_FALSE(GameData::UsingSpecialBoard()) << "a board part unequips the special board";
    // Unequipping leaves the unlock in place.
    EXPECT_TRUE(GameData::GetSpecialBoardAvailable(2));
}

TEST_F(StoreProfile, BadIndicesAreRefused) {
    // A full copy, so that the comparison below also catches a bad index that lands in a
    // neighbouring field.
    const GameData before = *GameData::current;
    // The calls that follow probe the limits from both sides: negative values, the first index
    // past a range such as location 4, deck 32 or graphic 64, far larger ones, and a board part
    // type outside the known kinds.
    GameData::SetCostumePartUnlocked(48, 0);
    GameData::SetCostumePartUnlocked(-1, 0);
    GameData::SetCostumePartUnlocked(2, 4);
    GameData::SetCostumeUnlocked(1000);
    GameData::SetCostumeForPart(3, 4);
    GameData::SetCostumeForPart(-5, 0);
    GameData::SetBoardPartUnlocked(32, BoardPartType::Deck);
    GameData::SetBoardPartUnlocked(-1, BoardPartType::Trucks);
    GameData::SetBoardPartUnlocked(1, static_cast<BoardPartType>(7));
    GameData::SetBoardPart(64, BoardPartType::Graphic);
    GameData::SetSpecialBoardUnlocked(24);
    GameData::SetSpecialBoard(24);
    GameData::SetPowerupLevel(4, 9);
    GameData::SetPowerupLevel(-1, 9);
    GameData::SetCharacter(2);
    EXPECT_EQ(*GameData::current, before);
    // Reading with a bad index has an answer of its own: false for unlocks, -1 for what is
    // equipped and 0 for a power-up level.
    EXPECT_FALSE(GameData::GetCostumePartUnlocked(1000, 0));
    EXPECT_FALSE(GameData::GetBoardPartUnlocked(100, BoardPartType::Deck));
    EXPECT_EQ(GameData::GetBoardPart(static_cast<BoardPartType>(7)), -1);
    EXPECT_EQ(GameData::GetCostumeForPart(2, 0), -1);
    EXPECT_EQ(GameData::GetPowerupLevel(4), 0);
    // Index 3 is the last power-up and still accepts a level, so the refusals above are not simply
    // a setter that does nothing.
    GameData::SetPowerupLevel(3, 5);
    EXPECT_EQ(GameData::GetPowerupLevel(3), 5);
}

TEST_F(Profile, FlagsAndAchievements) {
    GameData::SetFlag(GameData::GameFlag::WatchedCutscene);
    GameData::SetFlag(GameData::GameFlag::VisitedHome, true);
    EXPECT_TRUE(GameData::GetFlag(GameData::GameFlag::WatchedCutscene));
    GameData::SetFlag(GameData::GameFlag::WatchedCutscene, false);
    EXPECT_FALSE(GameData::GetFlag(GameData::GameFlag::WatchedCutscene));
    // WatchedCutscene was set and cleared again, so only the bit for VisitedHome is left.
    EXPECT_EQ(GameData::current->flags, 4u);

    std::vector<std::string> calls;
    GameData::services.setAchievementComplete = [&](const std::string& id, bool done) {
        calls.push_back(id + (done ? " done" : " open"));
    };
    GameData::services.setAchievementProgress = [&](const std::string& id, int32_t p, int32_t t) {
        calls.push_back(id + " " + std::to_string(p) + "/" + std::to_string(t));
    };
    GameData::services.reportAchievements = [&] { calls.push_back("report"); };
    // Distance and tricks come from the session, the run count from the profile. 750 completes the
    // 500 goal and leaves 1000 open, and 31 tricks pass the goal of 30.
    GameData::travelledDistance = 750;
    GameData::tricksCompleted = 31;
    GameData::current->runCount = 26;
    GameData::ApplyAchievements();
    // The order of calls matters as well: the report comes once, after the updates. Progress is
    // passed on without a cap, which is why 26/25 appears.
    EXPECT_EQ(calls, (std::vector<std::string>{"travel.500.metres done", "travel.1000.metres open",
                                                "complete.25.runs 26/25", "complete.50.runs 26/50",
                                                "complete.30.tricks done", "report"}));
}

} // namespace
