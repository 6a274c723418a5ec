/*
 * Keeps a player's profile: items, costumes, presents, currencies and session results. Most
 * methods work on the profile behind GameData::current, which must be set before they are called.
 * Unlocked items are bits in that profile, store purchases are bits in separate IAP sets, and an
 * item is available when either bit is set. Balances are not stored but summed from ledgers of
 * income and spending. Item lookups, the clock and achievements come through optional callbacks in
 * services, which are tested before use.
 */
#include "core/GameData.h"

#include <algorithm>

namespace {

/// Bit n of a set lives in byte n / 8 at bit n % 8. Out-of-range bits read false.
bool GetBit(std::span<const uint8_t> set, int64_t bit) {
    // The sign needs its own test: -1 / 8 truncates to 0 and would pass as the first byte.
    if (bit < 0 || bit / 8 >= static_cast<int64_t>(set.size())) {
        return false;
    }
    // Bit 13, for example, is bit 5 of byte 1.
    return (set[static_cast<size_t>(bit / 8)] >> (bit % 8) & 1) != 0;
}

/// Out-of-range bits are refused.
void SetBit(std::span<uint8_t> set, int64_t bit) {
    // Callers lean on this: a failed lookup arrives as -1 and the write is dropped without a test
    // of their own.
    if (bit < 0 || bit / 8 >= static_cast<int64_t>(set.size())) {
        return;
    }
    set[static_cast<size_t>(bit / 8)] = static_cast<uint8_t>(set[static_cast<size_t>(bit / 8)] | 1u << (bit % 8));
}

bool ValidLocation(int32_t location) { return location >= 0 && location < GameData::PARTS_PER_COSTUME; }
bool ValidCharacter(int32_t character) { return character >= 0 && character < GameData::CHARACTER_COUNT; }

/// The bit of a costume part; -1 (never a bit) for a bad costume or location.
int64_t CostumeBit(int32_t costume, int32_t location) {
    if (costume < 0 || !ValidLocation(location)) {
        return -1;
    }
    // The parts of one costume occupy neighbouring bits. The product is taken in 64 bits so that a
    // huge costume number cannot overflow into a valid bit.
    return static_cast<int64_t>(costume) * GameData::PARTS_PER_COSTUME + location;
}

/// Ledgers wrap around as 32-bit integers do.
int32_t Plus(int32_t a, int64_t b) {
    // Unsigned arithmetic is used because signed overflow is undefined: 2147483647 plus 1 gives
    // -2147483648 here. Only the low 32 bits of b count.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

GameData& Current() { return *GameData::current; }

// Searching backwards from position 0 can match only at the start, so the rest of the id is not
// scanned.
bool HasPrefix(const std::string& id, std::string_view prefix) { return id.rfind(prefix, 0) == 0; }

// Without a lookup callback every id counts as unknown and gives -1.
int32_t ItemIndex(ProfileServices::ItemSet set, const std::string& id) {
    return GameData::services.itemIndexById ? GameData::services.itemIndexById(set, id) : -1;
}

} // namespace

// Builds a new profile in which each of the two characters wears a default costume and the default
// board is equipped. Whatever is worn is unlocked as well, so the starting outfit passes the
// availability checks.
GameData::GameData() {
    presentLastAwardedTime = services.utcNow ? services.utcNow() : Ticks::NowUtc();
    presentForSeasonLastAwardedTime = presentLastAwardedTime;
    costumePartsIndex[0].fill(0);
    costumePartsIndex[1].fill(SECOND_CHARACTER_DEFAULT_COSTUME);
    for (const int32_t costume : {0, SECOND_CHARACTER_DEFAULT_COSTUME}) {
        for (int32_t location = 0; location < PARTS_PER_COSTUME; ++location) {
            // Writes to this object's own set. SetCostumePartUnlocked would write to the current
            // profile, which need not be this one.
            SetBit(costumePartsUnlocked, CostumeBit(costume, location));
        }
    }
    // Slot 0 is the one SetBoardPart and GetBoardPart use.
    trucksIndex = {DEFAULT_BOARD_INDEX, 0};
    deckIndex = {DEFAULT_BOARD_INDEX, 0};
    graphicIndex = {DEFAULT_BOARD_INDEX, 0};
    SetBit(trucksUnlocked, DEFAULT_BOARD_INDEX);
    SetBit(decksUnlocked, DEFAULT_BOARD_INDEX);
    SetBit(graphicsUnlocked, DEFAULT_BOARD_INDEX);
    // -1 stands for no special board; 0 would be a real index.
    specialBoardsIndex = {-1, -1};
    powerupLevels.fill(1);
}

// --- Flags and character -------------------------------------------------------------------

bool GameData::GetFlag(GameFlag flag) {
    const auto bits = static_cast<uint32_t>(flag);
    // Compares with all the bits, so a value that combines several flags is true only when each of
    // them is set.
    return (Current().flags & bits) == bits;
}
void GameData::SetFlag(GameFlag flag) { Current().flags |= static_cast<uint32_t>(flag); }
void GameData::ClearFlag(GameFlag flag) { Current().flags &= ~static_cast<uint32_t>(flag); }
void GameData::SetFlag(GameFlag flag, bool state) { state ? SetFlag(flag) : ClearFlag(flag); }
int32_t GameData::GetCharacter() { return Current().characterIndex; }
// An unknown character is ignored and the previous choice stays.
void GameData::SetCharacter(int32_t character) {
    if (ValidCharacter(character)) {
        Current().characterIndex = character;
    }
}

// --- Costumes ------------------------------------------------------------------------------

void GameData::SetCostumePartUnlocked(int32_t costume, int32_t location) {
    SetBit(Current().costumePartsUnlocked, CostumeBit(costume, location));
}
void GameData::SetCostumeUnlocked(int32_t costume) {
    for (int32_t location = 0; location < PARTS_PER_COSTUME; ++location) {
        SetCostumePartUnlocked(costume, location);
    }
}
// Resolves the id to an index first; an id the lookup does not know changes nothing.
void GameData::SetCostumeUnlocked(const std::string& costumeId) {
    const int32_t costume = ItemIndex(ProfileServices::ItemSet::Costume, costumeId);
    if (costume >= 0) {
        SetCostumeUnlocked(costume);
    }
}
bool GameData::GetCostumePartUnlocked(int32_t costume, int32_t location) {
    return GetBit(Current().costumePartsUnlocked, CostumeBit(costume, location));
}
bool GameData::GetCostumePartPurchased(int32_t costume, int32_t location) {
    return GetBit(costumePartsIAP, CostumeBit(costume, location));
}
// Ownership has two sources, and either is enough. Ask this before offering or equipping a part,
// as the two calls below it look at one source each.
bool GameData::GetCostumePartAvailable(int32_t costume, int32_t location) {
    return GetCostumePartUnlocked(costume, location) || GetCostumePartPurchased(costume, location);
}
// Stops at the first part that is neither unlocked nor purchased; the whole costume counts only
// when no part is lacking.
bool GameData::GetCostumeAvailable(int32_t costume) {
    for (int32_t location = 0; location < PARTS_PER_COSTUME; ++location) {
        if (!GetCostumePartAvailable(costume, location)) {
            return false;
        }
    }
    return true;
}
bool GameData::GetCostumeAnyPartAvaliable(int32_t costume) {
    for (int32_t location = 0; location < PARTS_PER_COSTUME; ++location) {
        if (GetCostumePartAvailable(costume, location)) {
            return true;
        }
    }
    return false;
}
// One purchased part is enough here, and parts unlocked in play do not count, unlike in
// GetCostumeAvailable.
bool GameData::GetCostumePurchased(int32_t costume) {
    for (int32_t location = 0; location < PARTS_PER_COSTUME; ++location) {
        if (GetCostumePartPurchased(costume, location)) {
            return true;
        }
    }
    return false;
}
bool GameData::IsCostumeFree(int32_t) { return false; }
// The costume decides which character is dressed, not the character now selected. Without the
// costumeCharacter callback the character is -1 and nothing changes. Availability is not looked at
// here.
void GameData::SetCostumeForPart(int32_t costume, int32_t location) {
    const int32_t character = services.costumeCharacter ? services.costumeCharacter(costume) : -1;
    if (costume < 0 || !ValidCharacter(character) || !ValidLocation(location)) {
        return;
    }
    Current().costumePartsIndex[static_cast<size_t>(character)][static_cast<size_t>(location)] = costume;
}
void GameData::SetCostume(int32_t costume) {
    for (int32_t location = 0; location < PARTS_PER_COSTUME; ++location) {
        SetCostumeForPart(costume, location);
    }
}
// Gives -1 for a bad character or location, so the result needs a test before it is used as an
// index.
int32_t GameData::GetCostumeForPart(int32_t character, int32_t location) {
    if (!ValidCharacter(character) || !ValidLocation(location)) {
        return -1;
    }
    return Current().costumePartsIndex[static_cast<size_t>(character)][static_cast<size_t>(location)];
}

// --- Board parts and special boards --------------------------------------------------------

std::span<uint8_t> GameData::BoardPartUnlockedArray(BoardPartType kind) {
    switch (kind) {
    case BoardPartType::Deck: return decksUnlocked;
    case BoardPartType::Trucks: return trucksUnlocked;
    case BoardPartType::Graphic: return graphicsUnlocked;
    }
    // Reached when a stored number outside the enum was cast to the type. The empty span makes
    // every bit out of range, so reads give false and writes are dropped.
    return {};
}
std::span<uint8_t> GameData::BoardPartIAPArray(BoardPartType kind) {
    switch (kind) {
    case BoardPartType::Deck: return decksIAP;
    case BoardPartType::Trucks: return trucksIAP;
    case BoardPartType::Graphic: return graphicsIAP;
    }
    return {};
}
std::span<int32_t> GameData::GetEquipped(BoardPartType kind) {
    switch (kind) {
    case BoardPartType::Deck: return deckIndex;
    case BoardPartType::Trucks: return trucksIndex;
    case BoardPartType::Graphic: return graphicIndex;
    }
    return {};
}
void GameData::SetBoardPartUnlocked(int32_t index, BoardPartType kind) {
    SetBit(Current().BoardPartUnlockedArray(kind), index);
}
bool GameData::GetBoardPartUnlocked(int32_t index, BoardPartType kind) {
    return GetBit(Current().BoardPartUnlockedArray(kind), index);
}
bool GameData::GetBoardPartPurchased(int32_t index, BoardPartType kind) {
    return GetBit(BoardPartIAPArray(kind), index);
}
bool GameData::GetBoardPartAvailable(int32_t index, BoardPartType kind) {
    return GetBoardPartUnlocked(index, kind) || GetBoardPartPurchased(index, kind);
}
void GameData::SetBoardPart(int32_t index, BoardPartType kind) {
    const auto equipped = Current().GetEquipped(kind);
    // The size of the unlock set is the upper bound, which keeps an equipped index within what the
    // set can describe. An unknown kind has no slot and stops here too.
    if (equipped.empty() || index < 0 || index / 8 >= static_cast<int32_t>(Current().BoardPartUnlockedArray(kind).size())) {
        return;
    }
    equipped[0] = index;
    // Equipping a single part takes the special board off; otherwise UsingSpecialBoard would go on
    // reporting it.
    UnsetSpecialBoard();
}
int32_t GameData::GetBoardPart(BoardPartType kind) {
    const auto equipped = Current().GetEquipped(kind);
    return equipped.empty() ? -1 : equipped[0];
}
// Accepts -1 to mean none. The deck, trucks and graphic slots stay as they are, so the former
// board is back once the special one is removed.
void GameData::SetSpecialBoard(int32_t index) {
    if (index >= -1 && index < static_cast<int32_t>(SPECIAL_BOARD_BYTES * 8)) {
        Current().specialBoardsIndex[0] = index;
    }
}
int32_t GameData::GetSpecialBoard() { return Current().specialBoardsIndex[0]; }
void GameData::UnsetSpecialBoard() { Current().specialBoardsIndex[0] = -1; }
bool GameData::UsingSpecialBoard() { return GetSpecialBoard() != -1; }
void GameData::SetSpecialBoardUnlocked(int32_t index) { SetBit(Current().specialBoardsUnlocked, index); }
bool GameData::GetSpecialBoardUnlocked(int32_t index) { return GetBit(Current().specialBoardsUnlocked, index); }
bool GameData::GetSpecialBoardPurchased(int32_t index) { return GetBit(specialBoardsIAP, index); }
bool GameData::GetSpecialBoardAvailable(int32_t index) {
    return GetSpecialBoardUnlocked(index) || GetSpecialBoardPurchased(index);
}

// --- Presents ------------------------------------------------------------------------------

namespace {
// The present rules share this clock, so a replaced utcNow moves them all together.
int64_t Now() { return GameData::services.utcNow ? GameData::services.utcNow() : Ticks::NowUtc(); }
int64_t StartOfToday() {
    const int64_t now = Now();
    return GameData::services.startOfLocalDayUtc ? GameData::services.startOfLocalDayUtc(now)
                                                 : Ticks::StartOfLocalDayUtc(now);
}
bool SeasonUsingPresents() { return GameData::services.seasonUsingPresents && GameData::services.seasonUsingPresents(); }
int64_t SeasonIdentifier() {
    return GameData::services.seasonPresentsIdentifier ? GameData::services.seasonPresentsIdentifier() : 0;
}
} // namespace

// A profile that has collected nothing need not wait. Later the result is award time plus interval
// minus now, which turns negative once the present is overdue.
Ticks::TimeSpan GameData::TimeToNextPresent() {
    if (Current().presentsCollected == 0) {
        return Ticks::TimeSpan::zero();
    }
    const auto interval = static_cast<int64_t>(PRESENT_INTERVAL_HOURS * Ticks::PER_HOUR);
    return Ticks::TimeSpan(Current().presentLastAwardedTime + interval - Now());
}
bool GameData::EligibleForPresentForDay() { return TimeToNextPresent() <= Ticks::TimeSpan::zero(); }
// Goes by local calendar day and not by elapsed hours: a present taken at 23:50 allows another
// from midnight on.
bool GameData::EligibleForPresentForSeason() {
    if (!SeasonUsingPresents()) {
        return false;
    }
    if (Current().presentsForSeasonCollected == 0) {
        return true;
    }
    return Current().presentForSeasonLastAwardedTime < StartOfToday();
}
bool GameData::IsPresentAvaliable() { return EligibleForPresentForDay() || EligibleForPresentForSeason(); }
// Writing the time restarts the waiting interval, and the raised count ends the first-present
// exception in TimeToNextPresent.
void GameData::SetPresentCollected() {
    Current().presentLastAwardedTime = Now();
    Current().presentsCollected = Plus(Current().presentsCollected, 1);
}
// Adds to the streak without looking for a gap. The getter GetPresentsForSeasonCollectedStreak
// does the resetting and has to run first, because the time and identifier written here hide the
// gap from it.
void GameData::SetPresentForSeasonCollected() {
    auto& profile = Current();
    profile.presentForSeasonLastAwardedTime = Now();
    profile.presentsForSeasonCollected = Plus(profile.presentsForSeasonCollected, 1);
    profile.presentsForSeasonIdentifier = SeasonIdentifier();
    profile.presentsForSeasonCollectedStreak = Plus(profile.presentsForSeasonCollectedStreak, 1);
}
int32_t GameData::GetPresentsCollected() { return Current().presentsCollected; }
int32_t GameData::GetPresentsForSeasonCollected() { return Current().presentsForSeasonCollected; }
// This getter also writes: a streak that has lapsed, or belongs to another season, is set to 0 in
// the profile.
int32_t GameData::GetPresentsForSeasonCollectedStreak() {
    auto& profile = Current();
    // Whole days, truncated towards zero as a time span counts them.
    const int64_t wholeDays = (StartOfToday() - profile.presentForSeasonLastAwardedTime) / Ticks::PER_DAY;
    // Days are counted back from today's midnight. For a present taken on Monday at 10:00,
    // Wednesday gives 38 hours, or 1 day, and the streak stands; Thursday gives 62 hours, or 2,
    // and it ends.
    if (SeasonIdentifier() != profile.presentsForSeasonIdentifier || wholeDays > 1) {
        profile.presentsForSeasonCollectedStreak = 0;
    }
    return profile.presentsForSeasonCollectedStreak;
}

// --- Currencies ----------------------------------------------------------------------------

int32_t GameData::GetCoinValue() { return hasCoinDoubler ? 2 : 1; }
// The doubler works at pickup, so a multi of 3 adds 6 with it, and coins picked up earlier keep
// their value. The product is formed in 64 bits.
void GameData::AddCollectedCoin(int32_t multi) {
    coinsCollected = Plus(coinsCollected, static_cast<int64_t>(multi) * GetCoinValue());
}
// Trick coins go into the session total as well, so trickCoinsCollected is a part of
// coinsCollected and must not be added to it. The doubler does not apply.
void GameData::AddTrickCoins(int32_t n) {
    trickCoinsCollected = Plus(trickCoinsCollected, n);
    coinsCollected = Plus(coinsCollected, n);
}
int32_t GameData::GetKeysValue() { return hasKeyDoubler ? 2 : 1; }
void GameData::AddCollectedKey(int32_t multiplier) {
    keysCollected = Plus(keysCollected, static_cast<int64_t>(multiplier) * GetKeysValue());
}
// Coins from ads, presents and missions go straight into the profile, so ResetSessionStats does
// not touch them.
void GameData::AddCoinsByAd(int32_t n) { Current().coinsByAd = Plus(Current().coinsByAd, n); }
void GameData::AddPresentCoins(int32_t n) { Current().coinsByPresent = Plus(Current().coinsByPresent, n); }
void GameData::AddMissionCoins(int32_t n) { Current().coinsByMission = Plus(Current().coinsByMission, n); }
void GameData::AddKeysByAd(int32_t n) { Current().keysByAd = Plus(Current().keysByAd, n); }
void GameData::AddPresentKeys(int32_t n) { Current().keysByPresent = Plus(Current().keysByPresent, n); }
void GameData::AddMissionKeys(int32_t n) { Current().keysByMission = Plus(Current().keysByMission, n); }
// Spending raises a ledger that the balance subtracts. The balance is not tested here, so callers
// compare the price with GetTotalCoinCount first.
void GameData::SpendCoinsOnPrize(int32_t n) { Current().coinsSpentPrizes = Plus(Current().coinsSpentPrizes, n); }
void GameData::SpendCoinsOnProduct(int32_t n) {
    Current().coinsSpentProducts = Plus(Current().coinsSpentProducts, n);
}
void GameData::SpendKeysOnRevive(int32_t n) { Current().keysSpentRevives = Plus(Current().keysSpentRevives, n); }
void GameData::SpendKeysOnPrize(int32_t n) { Current().keysSpentPrizes = Plus(Current().keysSpentPrizes, n); }
void GameData::SpendKeysOnProduct(int32_t n) { Current().keysSpentProducts = Plus(Current().keysSpentProducts, n); }

// Includes the running session: 50 in the session, 200 from earlier runs and 20 by ads, less 100
// spent on prizes, make 170. ApplySessionStats moves the 50 into the total and leaves this sum
// unchanged.
int32_t GameData::GetTotalCoinCount() {
    const auto& p = Current();
    int32_t total = coinsCollected;
    for (const int32_t source : {p.coinsCollectedTotal, p.coinsByAd, p.coinsByPresent, p.coinsByMission,
                                 p.coinsPurchased}) {
        total = Plus(total, source);
    }
    // Widened before the sign change, as the smallest 32-bit value has no positive counterpart.
    return Plus(Plus(total, -static_cast<int64_t>(p.coinsSpentPrizes)), -static_cast<int64_t>(p.coinsSpentProducts));
}
// Works like the coin balance, with revives as a third way of spending.
int32_t GameData::GetTotalKeyCount() {
    const auto& p = Current();
    int32_t total = keysCollected;
    for (const int32_t source : {p.keysCollectedTotal, p.keysByAd, p.keysByPresent, p.keysByMission,
                                 p.keysPurchased}) {
        total = Plus(total, source);
    }
    for (const int32_t sink : {p.keysSpentRevives, p.keysSpentPrizes, p.keysSpentProducts}) {
        total = Plus(total, -static_cast<int64_t>(sink));
    }
    return total;
}
// Counts what play, ads, presents and missions brought in. Purchases, spending and the session not
// yet applied are left out, so this is not a balance.
int32_t GameData::GetCoinEarnTotal() {
    const auto& p = Current();
    return Plus(Plus(Plus(p.coinsCollectedTotal, p.coinsByAd), p.coinsByPresent), p.coinsByMission);
}
int32_t GameData::GetKeyEarnTotal() {
    const auto& p = Current();
    return Plus(Plus(Plus(p.keysCollectedTotal, p.keysByAd), p.keysByPresent), p.keysByMission);
}

// --- Power-ups, distances, session, store --------------------------------------------------

int32_t GameData::GetPowerupLevel(int32_t index) {
    // An unknown index gives 0, which is below the level 1 a new profile starts with.
    if (index < 0 || index >= POWERUP_COUNT) {
        return 0;
    }
    return Current().powerupLevels[static_cast<size_t>(index)];
}
void GameData::SetPowerupLevel(int32_t index, int32_t level) {
    if (index >= 0 && index < POWERUP_COUNT) {
        // The level is kept in one byte, so 256 would be stored as 0.
        Current().powerupLevels[static_cast<size_t>(index)] = static_cast<uint8_t>(level);
    }
}
float GameData::GetTravelledDistanceMax() { return Current().travelledDistanceMax; }
float GameData::GetTravelledDistanceTotal() { return Current().travelledDistanceTotal; }
// Reports the latest crash of the session, or 0 when there was none.
int32_t GameData::crashType() { return crashTypes.empty() ? 0 : crashTypes.back(); }

// Books a finished run into the profile; call it once per run, since a second call would count the
// distance and the run again. Distance and tricks stay readable until ResetSessionStats.
void GameData::ApplySessionStats() {
    auto& p = Current();
    p.travelledDistanceMax = std::max(travelledDistance, p.travelledDistanceMax);
    p.travelledDistanceTotal += travelledDistance;
    p.coinsCollectedTotal = Plus(p.coinsCollectedTotal, coinsCollected);
    p.keysCollectedTotal = Plus(p.keysCollectedTotal, keysCollected);
    p.runCount += 1;
    // Cleared because the balances add session and total: left standing, the same coins would
    // count twice.
    trickCoinsCollected = 0;
    coinsCollected = 0;
    keysCollected = 0;
}

// Discards coins and keys not yet booked, so ApplySessionStats has to come first if they are to be
// kept.
void GameData::ResetSessionStats() {
    travelledTime = 0;
    travelledDistance = 0;
    coinsCollected = 0;
    trickCoinsCollected = 0;
    keysCollected = 0;
    grindsCompleted = 0;
    tricksCompleted = 0;
    helicopterRides = 0;
    crashTypes.clear();
}

// Reads the session's distance and tricks, so it must run before ResetSessionStats, and after
// ApplySessionStats if this run is to be in the run count.
void GameData::ApplyAchievements() {
    if (services.setAchievementComplete) {
        // The callback is told the outcome either way, so it must cope with false as well as true.
        services.setAchievementComplete("travel.500.metres", travelledDistance > 500);
        services.setAchievementComplete("travel.1000.metres", travelledDistance > 1000);
    }
    if (services.setAchievementProgress) {
        const auto runs = static_cast<int32_t>(static_cast<uint32_t>(Current().runCount));
        services.setAchievementProgress("complete.25.runs", runs, 25);
        services.setAchievementProgress("complete.50.runs", runs, 50);
    }
    if (services.setAchievementComplete) {
        services.setAchievementComplete("complete.30.tricks", tricksCompleted > 30);
    }
    // Comes last so that the report follows all the updates above.
    if (services.reportAchievements) {
        services.reportAchievements();
    }
}

bool GameData::IsConsumable(const std::string& productId) {
    return HasPrefix(productId, PRODUCT_ID_COINPACK_PREFIX) || HasPrefix(productId, PRODUCT_ID_KEYPACK_PREFIX);
}

// Gives false without changing anything for an unknown product or a missing shop callback. A
// failed save also gives false, but the units are then already in the ledgers.
bool GameData::ApplyConsumable(const std::string& productId, int64_t quantity) {
    if (!IsConsumable(productId) || !services.shopItem) {
        return false;
    }
    const auto item = services.shopItem(productId);
    if (!item) {
        return false;
    }
    const auto units = static_cast<int32_t>(quantity);
    auto& p = Current();
    // Quantity multiplies the pack's contents: 2 units of a pack with 500 coins add 1000.
    p.coinsPurchased = Plus(p.coinsPurchased, static_cast<int64_t>(units) * item->coins);
    p.keysPurchased = Plus(p.keysPurchased, static_cast<int64_t>(units) * item->keys);
    return Save();
}

// Only switches things on, so applying the same product again, as a restore does, changes no
// ownership. It does not save.
void GameData::ApplyNonConsumable(const std::string& productId) {
    if (productId == UNLOCK_ADS_PRODUCT_ID) {
        adsRemoved = true;
        return;
    }
    if (productId == COIN_DOUBLER_PRODUCT_ID) {
        hasCoinDoubler = true;
        return;
    }
    if (productId == KEY_DOUBLER_PRODUCT_ID) {
        hasKeyDoubler = true;
        return;
    }
    using ItemSet = ProfileServices::ItemSet;
    const int32_t costume = ItemIndex(ItemSet::Costume, productId);
    if (costume >= 0) {
        for (int32_t location = 0; location < PARTS_PER_COSTUME; ++location) {
            SetBit(costumePartsIAP, CostumeBit(costume, location));
        }
    }
    // The id is tried against each kind of item; a kind that yields a negative index is skipped by
    // SetBit.
    SetBit(specialBoardsIAP, ItemIndex(ItemSet::SpecialBoard, productId));
    SetBit(trucksIAP, ItemIndex(ItemSet::Truck, productId));
    SetBit(decksIAP, ItemIndex(ItemSet::Deck, productId));
    SetBit(graphicsIAP, ItemIndex(ItemSet::Graphic, productId));
    // A pack that (through other packs) contains itself would never end; packs nest shallowly.
    static int packDepth = 0;
    constexpr int MAX_PACK_DEPTH = 8;
    // The outermost call runs at depth 0 and packs are opened up to depth 7. A call at depth 8
    // still applies its product but opens nothing, so a pack holding just itself is applied 9
    // times and then ends.
    if (services.packProducts && packDepth < MAX_PACK_DEPTH) {
        if (const auto contents = services.packProducts(productId)) {
            ++packDepth;
            for (const auto& contained : *contents) {
                ApplyNonConsumable(contained);
            }
            // Must balance the increment: a return from inside the loop would leave the shared
            // counter raised and shrink the depth left for later calls.
            --packDepth;
        }
    }
    // Contained products come through here too, by way of the recursion. Ad removal and the
    // doublers have returned earlier.
    if (services.removeNotificationForProduct) {
        services.removeNotificationForProduct(productId);
    }
}
