/*
 * Keeps a table of dated seasons and moves each between inactive and active by comparing its
 * window with the local time. Two kinds of state run side by side: the active flag lives in the
 * process and drives the setup and teardown hooks, while a preference under the season's name
 * outlasts it and decides whether a start or end action is due. Actions may finish later through
 * their completion, and the activating and deactivating flags keep another Update from starting
 * them again meanwhile. Init has to fill the table before Update has anything to evaluate.
 */
#include "world/SeasonsBase.h"

#include "core/Global.h"
#include "core/Ticks.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace {

// The system clock read as local wall-clock time, in ticks.
int64_t SystemLocalTicks() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    const auto date = year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                      day{static_cast<unsigned>(local.tm_mday)};
    // Seconds on the clock face since midnight: 01:02:03 gives (1 * 60 + 2) * 60 + 3 = 3723.
    const int64_t seconds = (static_cast<int64_t>(local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec;
    // Counts from the same origin as LocalDate, which is what makes the two comparable.
    const int64_t days = (sys_days{date} - sys_days{year{1} / January / 1}).count();
    return days * Ticks::PER_DAY + seconds * Ticks::PER_SECOND;
}

} // namespace

bool SeasonsBase::Season::shouldActivate() const {
    const int64_t now = SeasonsBase::Now();
    return startTime < now && now < endTime;
}

int64_t SeasonsBase::Now() {
    return localNow ? localNow() : SystemLocalTicks();
}

int64_t SeasonsBase::LocalDate(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return (sys_days{year{y} / month{m} / day{d}} - sys_days{year{1} / January / 1}).count() * Ticks::PER_DAY;
}

void SeasonsBase::Init(std::vector<SeasonPtr> coded, std::function<bool()> handler) {
    loadedSeasons = engine::Resources::LoadAll<SeasonsObjectBase>(Global::ResourceRoot() + "/Seasons");
    seasons = std::move(coded);
    for (const auto& asset : loadedSeasons) {
        asset->BuildSeason();
        if (asset->season)
            seasons.push_back(asset->season);
    }
    // Emptied first, or a second Init would clash with the names the first one left behind.
    seasonsDict.clear();
    for (const SeasonPtr& season : seasons) {
        // The name is also a preference key: a second season of one name would share its state.
        if (!seasonsDict.emplace(season->name, season).second)
            throw std::invalid_argument("two seasons are named \"" + season->name + "\"");
    }
    saveHandler = std::move(handler);
}

void SeasonsBase::Update() {
    seasonsToActivate.clear();
    seasonsToDeactivate.clear();
    for (const SeasonPtr& season : seasons)
        (season->shouldActivate() ? seasonsToActivate : seasonsToDeactivate).push_back(season);
    // Deactivations first: when two seasons hand over, the new one's start action has the last word.
    for (const SeasonPtr& season : seasonsToDeactivate)
        Deactivate(season);
    for (const SeasonPtr& season : seasonsToActivate)
        Activate(season);
    // Tested last, so a save requested by an action or hook of this same Update is served now. The
    // flag is cleared whatever the handler returns.
    if (needsSave) {
        if (saveHandler)
            (void)saveHandler();
        needsSave = false;
    }
}

// The stored key alone makes the end action due, so a season that ran out while the game was
// closed still ends at the next Update. The teardown hook goes by the process flag instead.
void SeasonsBase::Deactivate(const SeasonPtr& season) {
    const bool wasActive = season->active;
    season->active = false;
    if (!season->deactivating && engine::Prefs::HasKey(season->name)) {
        // Set before the call, because the action may complete inside it and clear the flag again.
        season->deactivating = true;
        // Shares ownership of the season, so a late completion still has a valid object after
        // Reset has dropped the table.
        Season::Completion done = [season] {
            season->deactivating = false;
            engine::Prefs::DeleteKey(season->name);
        };
        if (season->endSeason) {
            season->endSeason(std::move(done));
        } else {
            done();
        }
    }
    if (wasActive && season->onTeardown)
        season->onTeardown();
}

void SeasonsBase::Activate(const SeasonPtr& season) {
    const bool wasActive = season->active;
    season->active = true;
    if (!wasActive && season->onSetup)
        season->onSetup();
    if (!season->activating && !engine::Prefs::HasKey(season->name)) {
        season->activating = true;
        Season::Completion done = [season] {
            season->activating = false;
            // Written on completion only, so a start that was cut short is due again at the next
            // launch.
            engine::Prefs::SetInt(season->name, 1);
        };
        if (season->startSeason) {
            season->startSeason(std::move(done));
        } else {
            done();
        }
    }
}

bool SeasonsBase::usingPresents() {
    for (const SeasonPtr& season : seasons)
        if (season->active && season->hasPresents)
            return true;
    return false;
}

int64_t SeasonsBase::getPresentsSeasonIdentifier() {
    for (const SeasonPtr& season : seasons)
        if (season->active && season->hasPresents)
            return season->identifier();
    return 0;
}

bool SeasonsBase::isSeasonActive() {
    for (const SeasonPtr& season : seasons)
        if (season->active)
            return true;
    return false;
}

// The raw pointer does not keep the season alive; do not hold it across Reset or another Init.
SeasonsBase::Season* SeasonsBase::Get(const std::string& name) {
    const auto it = seasonsDict.find(name);
    return it == seasonsDict.end() ? nullptr : it->second.get();
}

// Stored preferences are left alone, so finished start actions stay finished.
void SeasonsBase::Reset() {
    seasons.clear();
    seasonsDict.clear();
    seasonsToActivate.clear();
    seasonsToDeactivate.clear();
    loadedSeasons.clear();
    needsSave = false;
    saveHandler = {};
    localNow = {};
}
