#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/BoardPartType.h"
#include "core/ProfileServices.h"
#include "core/Ticks.h"

class BinaryReader;

/// The player profile: one object, `GameData::current`, loaded from the encrypted save file at
/// start-up and read and changed in place by every subsystem through the static operations
/// below (main thread only; every one of them needs a loaded profile). Beside it, two groups of
/// static state that are never saved: the current run's session statistics and the store
/// entitlements of this launch. Coin and key balances are not stored; they are computed from
/// ledgers of sources and sinks.
///
/// Indices are checked: a costume, location, board part, special board, character or power-up
/// index outside its list or bit set is refused (setters change nothing, getters answer false,
/// -1 or 0).
class GameData {
public:
    /// Bits of `flags`.
    enum class GameFlag : uint32_t {
        None = 0,
        WatchedCutscene = 1,       ///< the start-of-run cinematic was seen once
        ViewedHowToPlay = 2,
        VisitedHome = 4,
        CompletedEasySections = 8, ///< the street builder has left its easy opening rules
    };

    // --- Save file format --------------------------------------------------------------
    static constexpr uint32_t MAGIC_NONCE = 0x1600FAD1;
    static constexpr uint16_t VERSION_MAJOR = 0;
    static constexpr uint16_t VERSION_MINOR = 12;
    /// The oldest minor version that still loads.
    static constexpr uint16_t OLDEST_VERSION_MINOR = 6;
    static constexpr size_t COSTUME_BYTES = 24;
    static constexpr size_t TRUCK_BYTES = 4;
    static constexpr size_t DECK_BYTES = 4;
    static constexpr size_t GRAPHIC_BYTES = 8;
    static constexpr size_t SPECIAL_BOARD_BYTES = 3;

    // --- Profile constants -------------------------------------------------------------
    static constexpr int32_t DEFAULT_CHARACTER = 0;
    static constexpr int32_t CHARACTER_COUNT = 2;
    static constexpr int32_t DEFAULT_BOARD_INDEX = 0;
    static constexpr int32_t PARTS_PER_COSTUME = 4;
    static constexpr int32_t PARTS_PER_BOARD = 3;
    static constexpr int32_t POWERUP_COUNT = 4;
    static constexpr double PRESENT_INTERVAL_HOURS = 6.0;
    /// The default costume of character 1 (character 0's is costume 0).
    static constexpr int32_t SECOND_CHARACTER_DEFAULT_COSTUME = 20;
    static constexpr std::string_view CHRISTMAS_COSTUME = "m.xmas1";
    static constexpr std::string_view UNLOCK_ADS_PRODUCT_ID = "skater.removeads";
    static constexpr std::string_view COIN_DOUBLER_PRODUCT_ID = "kx.coindoubler.1";
    static constexpr std::string_view KEY_DOUBLER_PRODUCT_ID = "kx.keydoubler.1";
    static constexpr std::string_view PRODUCT_ID_COINPACK_PREFIX = "kx.coinpack.";
    static constexpr std::string_view PRODUCT_ID_KEYPACK_PREFIX = "kx.keypack.";

    // --- Saved fields (in file order) --------------------------------------------------
    uint32_t flags = 0;
    int32_t prizesCollected = 0; ///< kept and saved; nothing changes it
    int32_t presentsCollected = 0;
    int64_t presentLastAwardedTime = 0; ///< UTC ticks; the profile's creation time when fresh
    int32_t presentsForSeasonCollected = 0;
    int64_t presentForSeasonLastAwardedTime = 0; ///< UTC ticks; the creation time when fresh
    int64_t presentsForSeasonIdentifier = 0;
    int32_t presentsForSeasonCollectedStreak = 0;
    int32_t coinsSpentPrizes = 0;
    int32_t coinsSpentProducts = 0;
    int32_t coinsCollectedTotal = 0;
    int32_t coinsByAd = 0;
    int32_t coinsByPresent = 0;
    int32_t coinsByMission = 0;
    int32_t coinsPurchased = 0;
    int32_t keysSpentRevives = 0;
    int32_t keysSpentPrizes = 0;
    int32_t keysSpentProducts = 0;
    int32_t keysCollectedTotal = 0;
    int32_t keysByAd = 0;
    int32_t keysByPresent = 0;
    int32_t keysByMission = 0;
    int32_t keysPurchased = 0;
    int32_t characterIndex = DEFAULT_CHARACTER;
    /// Per character, per body location (0 to 3), the costume worn there.
    std::array<std::array<int32_t, PARTS_PER_COSTUME>, CHARACTER_COUNT> costumePartsIndex{};
    /// Bit costume x 4 + location: the part was won or bought with coins.
    std::array<uint8_t, COSTUME_BYTES> costumePartsUnlocked{};
    std::array<int32_t, 2> trucksIndex{}; ///< only the first entry is used
    std::array<uint8_t, TRUCK_BYTES> trucksUnlocked{};
    std::array<int32_t, 2> deckIndex{};
    std::array<uint8_t, DECK_BYTES> decksUnlocked{};
    std::array<int32_t, 2> graphicIndex{};
    std::array<uint8_t, GRAPHIC_BYTES> graphicsUnlocked{};
    std::array<int32_t, 2> specialBoardsIndex{}; ///< -1: no special board
    std::array<uint8_t, SPECIAL_BOARD_BYTES> specialBoardsUnlocked{};
    float travelledDistanceMax = 0;   ///< metres
    float travelledDistanceTotal = 0; ///< metres
    std::array<uint8_t, POWERUP_COUNT> powerupLevels{};
    uint64_t runCount = 0;

    /// A fresh profile, stamped with the services' clock.
    GameData();
    bool operator==(const GameData&) const = default;

    // --- Static state ------------------------------------------------------------------
    /// The profile; null until the first `Load`.
    static inline std::unique_ptr<GameData> current;
    /// The last `Load` found no loadable file.
    static inline bool newSaveGame = false;
    /// Called at the end of every `Load`, also when no file loaded.
    static inline std::vector<std::function<void()>> gameLoaded;
    /// The neighbouring services and the clock.
    static inline ProfileServices services;

    // Session statistics of the current run (not saved).
    static inline float travelledDistance = 0; ///< metres
    static inline float travelledTime = 0;     ///< seconds
    static inline int32_t coinsCollected = 0;
    static inline int32_t trickCoinsCollected = 0;
    static inline int32_t keysCollected = 0;
    static inline int32_t grindsCompleted = 0;
    static inline int32_t tricksCompleted = 0;
    static inline int32_t helicopterRides = 0;
    /// The crash types of the run, in order (the skate controller's crash type codes).
    static inline std::vector<int32_t> crashTypes;

    // Store entitlements of this launch (not saved).
    static inline std::array<uint8_t, COSTUME_BYTES> costumePartsIAP{};
    static inline std::array<uint8_t, TRUCK_BYTES> trucksIAP{};
    static inline std::array<uint8_t, DECK_BYTES> decksIAP{};
    static inline std::array<uint8_t, GRAPHIC_BYTES> graphicsIAP{};
    static inline std::array<uint8_t, SPECIAL_BOARD_BYTES> specialBoardsIAP{};
    static inline bool hasCoinDoubler = false;
    static inline bool hasKeyDoubler = false;
    static inline bool adsRemoved = false;

    // --- Save file ---------------------------------------------------------------------
    /// The folder of the save files (the app's private files folder): the one set, else
    /// "files" in the application's data folder once that is configured, else empty.
    static std::string GetSaveGamePath();
    /// Points the save files at a folder, creating it. The start-up passes the files folder;
    /// tests pass a temporary one.
    static void SetSaveGamePath(const std::string& folder);
    /// Queues a protected, encrypted save of the current profile, serialised at once. True when
    /// queued. `onWritten` learns on the main thread, a frame or more later, whether the file was written. Refused
    /// (false) when no profile is loaded or saves are locked (see `IsSaveLocked`).
    [[nodiscard]] static bool Save(std::function<void(bool written)> onWritten = {});
    /// Loads the profile from ".dat", else ".tmp", else ".old"; with none loadable, a fresh
    /// profile. Each attempt fills a fresh object, so a half-read file never mixes in.
    /// Returns whether a file loaded. Raises `gameLoaded`.
    static bool Load();
    [[nodiscard]] static bool IsLoaded() { return current != nullptr; }
    /// Whether the save folder holds any of the profile's files (".dat", ".tmp" or ".old"),
    /// readable or not: false before a profile was ever saved there.
    [[nodiscard]] static bool HasSaveFile();
    [[nodiscard]] static bool IsNewSaveGame() { return newSaveGame; }
    /// True after a `Load` whose newest save file could not be read (an I/O error, not a bad
    /// record), or that loaded nothing while some file could not be read: the profile then in
    /// use must not overwrite it, so `Save` refuses until the next `Load`. Also true when a
    /// damaged save could not be kept aside.
    [[nodiscard]] static bool IsSaveLocked();
    /// The translation key of what the last `Load` has to tell the player (a damaged or
    /// unreadable save, and what was done about it: "save.damagedrestored",
    /// "save.damagedlost", "save.unreadable", "save.notkept"), or empty. A damaged newest
    /// save is copied aside first, as "savegame-<ticks>.damaged", where no later save touches it.
    [[nodiscard]] static const std::string& LoadProblem();

    /// Writes this profile as a layout 0.12 record (247 bytes).
    void SaveData(std::ostream& out) const;
    /// Reads a layout 0.6 to 0.12 record into this profile; false (or a throw) for a bad one.
    [[nodiscard]] bool LoadData(std::istream& in);
    /// Reads the body of a record after its version; the major version must be 0.
    [[nodiscard]] bool Load_v_0_X(BinaryReader& reader, uint16_t major, uint16_t minor);
    /// Whether every loaded field lies in its range (indices in their sets, counts and ledgers
    /// not negative, known flags, finite distances, power-up levels); times are checked as read.
    [[nodiscard]] bool FieldsInRange() const;
    /// Reads exactly `count` bytes into the start of `buffer`; throws when fewer arrive.
    static void BufferRead(BinaryReader& reader, std::span<uint8_t> buffer, size_t count);

    // --- Flags and character -----------------------------------------------------------
    [[nodiscard]] static bool GetFlag(GameFlag flag);
    static void SetFlag(GameFlag flag);
    static void ClearFlag(GameFlag flag);
    static void SetFlag(GameFlag flag, bool state);
    [[nodiscard]] static int32_t GetCharacter();
    static void SetCharacter(int32_t character);

    // --- Costumes (index in the costume data set; location 0 to 3) ---------------------
    static void SetCostumePartUnlocked(int32_t costume, int32_t location);
    static void SetCostumeUnlocked(int32_t costume);
    /// Unknown ids change nothing.
    static void SetCostumeUnlocked(const std::string& costumeId);
    [[nodiscard]] static bool GetCostumePartUnlocked(int32_t costume, int32_t location);
    [[nodiscard]] static bool GetCostumePartPurchased(int32_t costume, int32_t location);
    [[nodiscard]] static bool GetCostumePartAvailable(int32_t costume, int32_t location);
    [[nodiscard]] static bool GetCostumeAvailable(int32_t costume);
    [[nodiscard]] static bool GetCostumeAnyPartAvaliable(int32_t costume);
    [[nodiscard]] static bool GetCostumePurchased(int32_t costume);
    [[nodiscard]] static bool IsCostumeFree(int32_t costume);
    /// Wears the costume at that location of the costume's own character.
    static void SetCostumeForPart(int32_t costume, int32_t location);
    static void SetCostume(int32_t costume);
    /// -1 for a bad character or location.
    [[nodiscard]] static int32_t GetCostumeForPart(int32_t character, int32_t location);

    // --- Board parts and special boards ------------------------------------------------
    /// This profile's owned bit set of a kind; empty for an unknown kind.
    [[nodiscard]] std::span<uint8_t> BoardPartUnlockedArray(BoardPartType kind);
    /// The launch's purchase bit set of a kind; empty for an unknown kind.
    [[nodiscard]] static std::span<uint8_t> BoardPartIAPArray(BoardPartType kind);
    /// This profile's whole equipped index list of a kind; empty for an unknown kind.
    [[nodiscard]] std::span<int32_t> GetEquipped(BoardPartType kind);
    static void SetBoardPartUnlocked(int32_t index, BoardPartType kind);
    [[nodiscard]] static bool GetBoardPartUnlocked(int32_t index, BoardPartType kind);
    [[nodiscard]] static bool GetBoardPartPurchased(int32_t index, BoardPartType kind);
    [[nodiscard]] static bool GetBoardPartAvailable(int32_t index, BoardPartType kind);
    /// Equips the part and unequips the special board.
    static void SetBoardPart(int32_t index, BoardPartType kind);
    /// -1 for an unknown kind.
    [[nodiscard]] static int32_t GetBoardPart(BoardPartType kind);
    static void SetSpecialBoard(int32_t index);
    [[nodiscard]] static int32_t GetSpecialBoard();
    static void UnsetSpecialBoard();
    [[nodiscard]] static bool UsingSpecialBoard();
    static void SetSpecialBoardUnlocked(int32_t index);
    [[nodiscard]] static bool GetSpecialBoardUnlocked(int32_t index);
    [[nodiscard]] static bool GetSpecialBoardPurchased(int32_t index);
    [[nodiscard]] static bool GetSpecialBoardAvailable(int32_t index);

    // --- Entitlements --------------------------------------------------------------------
    [[nodiscard]] static bool HasPaidToRemoveAds() { return adsRemoved; }
    [[nodiscard]] static bool HasCoinDoubler() { return hasCoinDoubler; }
    [[nodiscard]] static bool HasKeyDoubler() { return hasKeyDoubler; }

    // --- Presents ------------------------------------------------------------------------
    /// Zero before the first daily present; else last present + 6 h - now (negative once due).
    [[nodiscard]] static Ticks::TimeSpan TimeToNextPresent();
    [[nodiscard]] static bool EligibleForPresentForDay();
    /// One seasonal present per local calendar day while a season hands them out.
    [[nodiscard]] static bool EligibleForPresentForSeason();
    [[nodiscard]] static bool IsPresentAvaliable();
    static void SetPresentCollected();
    static void SetPresentForSeasonCollected();
    [[nodiscard]] static int32_t GetPresentsCollected();
    [[nodiscard]] static int32_t GetPresentsForSeasonCollected();
    /// First resets the streak for a new season or a gap of more than one whole day.
    [[nodiscard]] static int32_t GetPresentsForSeasonCollectedStreak();

    // --- Currencies (32-bit arithmetic; nothing checks the balance) -----------------------
    [[nodiscard]] static int32_t GetCoinValue();
    static void AddCollectedCoin(int32_t multi);
    /// Never doubled.
    static void AddTrickCoins(int32_t n);
    [[nodiscard]] static int32_t GetKeysValue();
    static void AddCollectedKey(int32_t multiplier);
    static void AddCoinsByAd(int32_t n);
    static void AddPresentCoins(int32_t n);
    static void AddMissionCoins(int32_t n);
    static void AddKeysByAd(int32_t n);
    static void AddPresentKeys(int32_t n);
    static void AddMissionKeys(int32_t n);
    static void SpendCoinsOnPrize(int32_t n);
    static void SpendCoinsOnProduct(int32_t n);
    static void SpendKeysOnRevive(int32_t n);
    static void SpendKeysOnPrize(int32_t n);
    static void SpendKeysOnProduct(int32_t n);
    /// Session coins + every source - every sink.
    [[nodiscard]] static int32_t GetTotalCoinCount();
    [[nodiscard]] static int32_t GetTotalKeyCount();
    /// Earned without purchases: collected total + by ad + by present + by mission.
    [[nodiscard]] static int32_t GetCoinEarnTotal();
    [[nodiscard]] static int32_t GetKeyEarnTotal();

    // --- Power-ups, distances, session, store --------------------------------------------
    /// 0 for an index outside 0 to 3.
    [[nodiscard]] static int32_t GetPowerupLevel(int32_t index);
    /// Stored as one byte.
    static void SetPowerupLevel(int32_t index, int32_t level);
    [[nodiscard]] static float GetTravelledDistanceMax();
    [[nodiscard]] static float GetTravelledDistanceTotal();
    /// The last crash of the session; 0 when the session holds none.
    [[nodiscard]] static int32_t crashType();
    /// Folds the run into the profile (once, at game over, before the save).
    static void ApplySessionStats();
    static void ResetSessionStats();
    /// Reports the run's distance, run count and trick achievements.
    static void ApplyAchievements();
    [[nodiscard]] static bool IsConsumable(const std::string& productId);
    /// Credits a bought coin or key pack and saves; false for an unknown product.
    [[nodiscard]] static bool ApplyConsumable(const std::string& productId, int64_t quantity);
    /// Applies a bought entitlement (ads removed, a doubler, items, the contents of a pack).
    static void ApplyNonConsumable(const std::string& productId);
};
