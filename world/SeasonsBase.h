#pragma once

#include "engine/resources/Asset.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SeasonsObjectBase;

/// A small engine for dated events: a table of seasons, each with a window of local time, a start
/// action that runs once per installation when the season begins, an end action once it is over,
/// and hooks whenever it turns active or inactive in this process. Evaluated by `Update` (at
/// start-up and before each level), never every frame. Main thread only.
class SeasonsBase {
public:
    struct Season {
        /// Called by an action when it has finished (possibly later).
        using Completion = std::function<void()>;
        using Action = std::function<void(Completion)>;

        /// Also the key of the stored preference that marks a completed start action; unique.
        std::string name;
        /// The window in local-time ticks (100 ns since 0001-01-01); both ends excluded.
        int64_t startTime = 0;
        int64_t endTime = 0;
        /// Null actions complete at once.
        Action startSeason;
        Action endSeason;
        std::function<void()> onSetup;
        std::function<void()> onTeardown;
        /// A start or end action is running and has not completed.
        bool activating = false;
        bool deactivating = false;
        /// Active in this process.
        bool active = false;
        /// Hands out seasonal presents.
        bool hasPresents = false;

        [[nodiscard]] int64_t identifier() const { return startTime; }
        /// startTime < local now < endTime.
        [[nodiscard]] bool shouldActivate() const;
    };
    using SeasonPtr = std::shared_ptr<Season>;

    /// The coded seasons first, then those the data assets built.
    static inline std::vector<SeasonPtr> seasons;
    static inline std::map<std::string, SeasonPtr> seasonsDict;
    static inline std::vector<SeasonPtr> seasonsToActivate;
    static inline std::vector<SeasonPtr> seasonsToDeactivate;
    static inline std::vector<std::shared_ptr<SeasonsObjectBase>> loadedSeasons;
    static inline bool needsSave = false;
    static inline std::function<bool()> saveHandler;
    /// The local time in ticks; the system clock in the system's time zone unless tests set it.
    static inline std::function<int64_t()> localNow;

    /// Builds the table: `coded`, then the seasons of the data assets in "<ResourceRoot>/Seasons".
    /// Throws std::invalid_argument for two seasons of one name.
    static void Init(std::vector<SeasonPtr> coded, std::function<bool()> saveHandler);
    /// Evaluates every season against the local clock: deactivations first, then activations.
    static void Update();
    [[nodiscard]] static bool usingPresents();
    /// The identifier of the first active season with presents, 0 when none.
    [[nodiscard]] static int64_t getPresentsSeasonIdentifier();
    [[nodiscard]] static bool isSeasonActive();
    /// The season of that name, or null.
    [[nodiscard]] static Season* Get(const std::string& name);
    /// Asks the next `Update` to call the save handler.
    static void SaveGame() { needsSave = true; }
    /// Local-time ticks of midnight starting a calendar day.
    [[nodiscard]] static int64_t LocalDate(int year, unsigned month, unsigned day);
    /// Forgets the table and every hook (tests: a new process).
    static void Reset();

private:
    [[nodiscard]] static int64_t Now();
    static void Deactivate(const SeasonPtr& season);
    static void Activate(const SeasonPtr& season);
};

/// A data asset that builds one season. The game defines no kind that builds one.
class SeasonsObjectBase : public engine::DataAsset {
public:
    /// The season `BuildSeason` built, or null.
    SeasonsBase::SeasonPtr season;
    /// Builds this asset's season into `season`; the base builds none.
    virtual void BuildSeason() {}
};
