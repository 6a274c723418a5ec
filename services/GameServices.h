#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ConcurrentEvent.h"

/// The missions engine: ranks, achievement sets and missions read from "missions.json",
/// statistics changed by the game and applied at the end of each round, mission and rank
/// processing, and the player's progress in the encrypted file "user-missions.dat".
///
/// Main thread only (event subscription excepted). Every operation needs a successful
/// `Initialize`; before it, or after it failed, operations do nothing and answer empty.
class GameServices {
public:
    GameServices() = delete;

    // Definitions (GameServicesConfig.h).
    class Config;
    class Rank;
    class Reward;
    class AchievementSet;
    class Achievement;
    class Condition;
    class AchReward;
    class Localisation;
    class Language;
    // Progress (GameServicesUser.h).
    class User;
    class UserStat;
    class UserAchSet;
    class UserAch;
    // Statistic changes (GameServicesStats.h).
    class StatMod;
    class StatsCollection;

    enum class Recurs : int { Once = 0, Daily = 1, Weekly = 2, Monthly = 3 };
    enum class Comparison : int { Equal = 0, NotEqual = 1, Greater = 2, GreaterEqual = 3, Less = 4, LessEqual = 5 };
    enum class StatOp : int { Set = 0, Add = 1 };

    /// The definitions resource under the resource root.
    static constexpr const char* MissionsFilename = "missions.json";
    /// Base name of the progress file in the persistent data folder.
    static constexpr const char* UserFileName = "user-missions";

    // --- Definitions -------------------------------------------------------------------

    /// Text of the resource ResourceRoot + "/" + filename (the name's extension is the
    /// resource's kind and is dropped); none when the root or the resource is missing.
    [[nodiscard]] static std::optional<std::string> LoadResourceJson(const std::string& filename);
    /// Number of ranks; 0 without definitions.
    [[nodiscard]] static int GetRankCount();
    /// Id of the rank at that position; none outside the list.
    [[nodiscard]] static std::optional<std::string> GetRankID(int position);
    /// That rank's multiplier in single precision (the per-rank reward form multiplies by it).
    [[nodiscard]] static float GetRankMultiplier(int position);
    /// Display text of a localisation token: the definitions' own table for the current
    /// language when it has one (a missing token shows as "!![[ token ]]!!"), else the game's
    /// translation (the empty text when it has none). A null token gives the empty text.
    [[nodiscard]] static std::string Text(const std::optional<std::string>& token);

    // --- Lifecycle ---------------------------------------------------------------------

    /// Reads the definitions, loads the progress file or starts a new user, queues
    /// "logged_in" Add 1 and processes missions once. False, with the engine left inactive
    /// and the reason in `InitializeError`, when the definitions are missing, malformed or
    /// hold no rank. `gameId` is not read.
    [[nodiscard]] static bool Initialize(const std::string& gameId);
    /// Whether `Initialize` succeeded.
    [[nodiscard]] static bool IsInitialized();
    /// Why the last `Initialize` failed; empty after a success.
    [[nodiscard]] static const std::string& InitializeError();
    /// The translation key of what loading the progress file has to tell the player, or empty:
    /// "save.missionsdamagedrestored" (the newest file was refused and kept aside, an older copy
    /// loaded), "save.missionsdamagedlost" (the same with nothing loadable: new progress),
    /// "save.missionsunreadable" (a file could not be read: saving is locked) and
    /// "save.missionsnotkept" (a refused file could not be kept aside: saving is locked).
    [[nodiscard]] static const std::string& LoadProblem();
    /// Forgets definitions, progress, queue and handlers (the game runs one engine per
    /// process; tests start each case from nothing).
    static void Shutdown();

    // --- Rounds and statistics ---------------------------------------------------------

    /// Ends an active round first, then counts and opens a new round. Writes nothing.
    static void StartRound();
    /// Without an active round: nothing. Else queues "rounds" Add 1, applies the queue,
    /// closes the round and writes the progress file.
    static void EndRound();
    /// Queues a change; nothing is applied until `ApplyStatMods`.
    static void AddStatMod(const std::string& name, StatOp op, int64_t amount);
    /// Applies every queued change with its derived statistics, then processes missions.
    static void ApplyStatMods();
    /// Same as `ApplyStatMods`.
    static void RefreshStats();
    /// Restarts expired or recurring set progress, completes missions whose conditions hold
    /// (raising completion and grant events), then promotes at most once.
    static void ProcessAchievements();
    /// The user's statistics (applied values) with Add/Set that queue changes. Needs
    /// `IsInitialized`.
    [[nodiscard]] static StatsCollection& Stats();
    /// Always true.
    [[nodiscard]] static bool Available() { return true; }

    // --- Rows for the missions screens (GameServicesStubs.cpp) ---------------------------

    /// (position, title, description, progress, value above the rank's threshold, distance
    /// from this threshold to the next).
    using RankStubDelegate = std::function<void(int, const std::string&, const std::string&, float, int64_t, int64_t)>;
    /// (position, title, description, threshold, reward id, reward quantity).
    using OtherRankStubDelegate =
        std::function<void(int, const std::string&, const std::string&, int64_t, const std::string&, int64_t)>;
    /// (title, description, progress ratio, reward ids, quantities, image name).
    using AchievementStubsDelegate = std::function<void(const std::string&, const std::string&, float,
                                                        const std::vector<std::string>&, const std::vector<int>&,
                                                        const std::string&)>;
    /// One call for the user's current rank; none when the rank id is not in the definitions.
    /// The progress is not clamped.
    static void CreateRankStub(const RankStubDelegate& stub);
    /// `listSize` with the rank count, then one call per rank in order.
    static void CreateOtherRankStubs(const std::function<void(int)>& listSize, const OtherRankStubDelegate& stub);
    /// Processes missions, then `listSize` with the number of missions of every set (an upper
    /// bound), then one row per mission of each active set. Ratios are not clamped; a
    /// Greater/GreaterEqual condition with target 0 counts as 1 once it holds, else 0, so the
    /// ratio stays finite.
    static void CreateAchievementStubs(const std::function<void(int)>& listSize, const AchievementStubsDelegate& stub);

    // --- Progress file -----------------------------------------------------------------

    /// Serialises the user record now and hands it to the file layer's protected save.
    /// False when nothing was queued: not initialised, or saving is locked because the
    /// existing progress file could not be read (so it is never overwritten).
    [[nodiscard]] static bool Save();
    /// The current record; null before `Initialize`.
    [[nodiscard]] static User* user();
    /// The definitions; null before `Initialize`.
    [[nodiscard]] static const Config* config();

    // --- Events (subscription is thread-safe) ------------------------------------------

    /// A reward to grant: reward id ("coins", "keys", ...), quantity.
    static inline ConcurrentEvent<const std::string&, int64_t> OnGrantDigitalProductItem;
    /// A mission completed: id, title, description (display texts), image name.
    static inline ConcurrentEvent<const std::string&, const std::string&, const std::string&, const std::string&>
        onMissionComplete;
    /// A promotion: rank id, title, description (display texts), image name.
    static inline ConcurrentEvent<const std::string&, const std::string&, const std::string&, const std::string&>
        onRankUp;
    /// Never raised by the engine; the facade listens to it.
    static inline ConcurrentEvent<> OnServiceAvailabilityChanged;

    /// Set when the class starts; no further effect.
    static inline bool first_time = true;
    /// Set when a definitions rank carries a multiplier; no further effect.
    static inline bool usingRankingMultiplier = false;

private:
    friend class Config;

    static void LoadUser(int64_t now);
    static void NewUser();
    static void ApplyOneChange(const StatMod& change, int64_t today);
    static void ProcessSet(const AchievementSet& set, int64_t now);
    static bool ConditionHolds(const Condition& condition, UserAch& progress);
    static void Promote();

    static std::unique_ptr<Config> config_;
    static std::unique_ptr<User> user_;
    static std::deque<StatMod> statMods_;
    static std::unique_ptr<StatsCollection> statsCollection_;
    static std::string initializeError_;
    static std::string loadProblem_;
    static bool saveLocked_;
};
