/*
 * Starts, saves and shuts down the missions engine and answers lookups in its definitions.
 * Initialize builds the static state in a fixed order: the definitions, then the user from the
 * progress file or a new one, then the statistics over that user, and last a pass of mission
 * processing. Loading also decides whether saving is locked, and Save obeys that until the next
 * Initialize or Shutdown.
 */
#include "services/GameServices.h"

#include <sstream>
#include <stdexcept>

#include "engine/application/Application.h"
#include "services/GameServicesConfig.h"
#include "services/GameServicesStats.h"
#include "services/GameServicesUser.h"
#include "services/MissionsCalendar.h"
#include "services/MissionsEnvironment.h"

std::unique_ptr<GameServices::Config> GameServices::config_;
std::unique_ptr<GameServices::User> GameServices::user_;
std::deque<GameServices::StatMod> GameServices::statMods_;
std::unique_ptr<GameServices::StatsCollection> GameServices::statsCollection_;
std::string GameServices::initializeError_;
std::string GameServices::loadProblem_;
bool GameServices::saveLocked_ = false;

namespace {

struct ProgressPaths {
    std::filesystem::path final, temp, backup;
};

// An empty configured folder means the application's persistent data folder. The three files share
// folder and base name: user-missions.dat, user-missions.tmp and user-missions.old.
ProgressPaths Paths()
{
    const auto& configured = MissionsEnvironment::Get().dataFolder;
    const auto& folder = configured.empty() ? engine::Application::persistentDataPath() : configured;
    const std::string base = GameServices::UserFileName;
    return {folder / (base + ".dat"), folder / (base + ".tmp"), folder / (base + ".old")};
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    // The search from the end cannot fail here, since a character to keep was found. For two
    // spaces, "abc" and a line break, first is 2 and the last match is 4, so 4 - 2 + 1 = 3
    // characters stay.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

// --- Definitions ---------------------------------------------------------------------------

std::optional<std::string> GameServices::LoadResourceJson(const std::string& filename)
{
    const auto& env = MissionsEnvironment::Get();
    const auto root = env.loadText("ResourceRoot");
    if (!root) {
        return std::nullopt;
    }
    // A resource is named without the extension that says its kind.
    std::string name = filename;
    // "missions.json" becomes "missions", but a name that is only ".json" has 5 characters and
    // stays whole, so the name never becomes empty here.
    if (name.size() > 5 && name.ends_with(".json")) {
        name.resize(name.size() - 5);
    }
    // The root is itself read from a text resource; trimming keeps a trailing line break out of
    // the middle of the path.
    return env.loadText(Trimmed(*root) + "/" + name);
}

int GameServices::GetRankCount() { return config_ ? static_cast<int>(config_->ranks_.size()) : 0; }

std::optional<std::string> GameServices::GetRankID(int position)
{
    // GetRankCount is 0 without definitions, so this check also guards the use of config_ below.
    if (position < 0 || position >= GetRankCount()) {
        return std::nullopt;
    }
    return config_->ranks_[static_cast<std::size_t>(position)].id_;
}

float GameServices::GetRankMultiplier(int position)
{
    if (position < 0 || position >= GetRankCount()) {
        // A factor of 1 leaves a reward unchanged when the position is outside the list.
        return 1.0f;
    }
    return static_cast<float>(config_->ranks_[static_cast<std::size_t>(position)].multiplier);
}

std::string GameServices::Text(const std::optional<std::string>& token)
{
    if (!token) {
        return {};
    }
    const auto& env = MissionsEnvironment::Get();
    if (!config_) {
        return env.translate(*token);
    }
    const auto& langs = config_->loc_.langs_;
    // A table for the current language settles the answer even if it lacks the token: Get then
    // gives its marker text and the fallbacks below are not tried.
    if (const auto it = langs.find(env.language()); it != langs.end()) {
        return it->second.Get(*token);
    }
    std::string text = env.translate(*token);
    // A language neither the definitions nor the game translate reads English, not blanks.
    if (const auto en = langs.find("en"); text.empty() && en != langs.end()) {
        // Searches the table directly instead of calling Get, so a token missing from English too
        // leaves the text empty and does not show the marker.
        const auto found = en->second.text_.find(*token);
        if (found != en->second.text_.end()) {
            text = found->second;
        }
    }
    return text;
}

// --- Lifecycle -----------------------------------------------------------------------------

bool GameServices::Initialize(const std::string& /*gameId*/)
{
    // Nothing of an earlier run may carry over, neither its queue nor its save lock. Event
    // handlers stay subscribed, unlike in Shutdown.
    config_.reset();
    user_.reset();
    statsCollection_.reset();
    statMods_.clear();
    initializeError_.clear();
    loadProblem_.clear();
    saveLocked_ = false;
    usingRankingMultiplier = false;

    const auto fail = [](std::string reason) {
        config_.reset();
        initializeError_ = "missions engine inactive: " + std::move(reason);
        return false;
    };

    const auto text = LoadResourceJson(MissionsFilename);
    if (!text || text->empty()) {
        return fail("the definitions \"missions.json\" are missing or empty");
    }
    nlohmann::json top;
    try {
        top = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& error) {
        return fail(std::string("\"missions.json\" is not valid JSON: ") + error.what());
    }
    // The definitions go in place before they are read: missions read the ranks through the
    // engine's accessors. A failure takes them out again, so nothing half-read stays.
    config_ = std::make_unique<Config>();
    try {
        config_->Setup(top);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    // NewUser takes the first rank without checking, so an empty list has to be refused before
    // LoadUser runs.
    if (config_->ranks_.empty()) {
        return fail("\"missions.json\" holds no rank");
    }

    LoadUser(MissionsEnvironment::Get().Now());
    // Only queued: the statistic changes at the next ApplyStatMods.
    statMods_.emplace_back("logged_in", StatOp::Add, 1);
    // LoadUser leaves a user in place whether or not a file was loaded, so user_ can be used here.
    statsCollection_ = std::make_unique<StatsCollection>(user_->stats_);
    ProcessAchievements();
    return true;
}

bool GameServices::IsInitialized() { return config_ != nullptr && user_ != nullptr; }

const std::string& GameServices::InitializeError() { return initializeError_; }

const std::string& GameServices::LoadProblem() { return loadProblem_; }

void GameServices::Shutdown()
{
    config_.reset();
    statsCollection_.reset();
    user_.reset();
    statMods_.clear();
    initializeError_.clear();
    loadProblem_.clear();
    saveLocked_ = false;
    usingRankingMultiplier = false;
    OnGrantDigitalProductItem.Clear();
    onMissionComplete.Clear();
    onRankUp.Clear();
    OnServiceAvailabilityChanged.Clear();
}

GameServices::StatsCollection& GameServices::Stats()
{
    if (!statsCollection_) {
        // The result is a reference, so there is no empty answer to give; callers check
        // IsInitialized first.
        throw std::logic_error("missions engine not initialised");
    }
    return *statsCollection_;
}

GameServices::User* GameServices::user() { return user_.get(); }

const GameServices::Config* GameServices::config() { return config_.get(); }

// --- Progress file -------------------------------------------------------------------------

void GameServices::LoadUser(int64_t now)
{
    auto& env = MissionsEnvironment::Get();
    const auto paths = Paths();
    std::unique_ptr<User> loaded;
    // Returning false rejects the file, so damaged content leads to the outcomes handled below and
    // not to an exception out of Initialize. loaded is assigned only after the User is fully
    // built, so a failed read leaves nothing half-read.
    const MissionsEnvironment::LoadHandler handler = [&loaded](std::istream& in) {
        try {
            ProgressReader reader(in);
            loaded = std::make_unique<User>(reader);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };

    using Outcome = MissionsEnvironment::LoadOutcome;
    const auto load = env.loadOrBackup(paths.final, paths.temp, paths.backup, handler);
    const bool found = load.outcome == Outcome::Loaded && loaded;
    // A progress file that is there but could not be read may hold good progress that could
    // not be read this time: never overwrite it.
    if (load.finalFile == Outcome::Unreadable || (!found && load.outcome == Outcome::Unreadable)) {
        // This also applies when the backup was loaded in place of an unreadable final file: the
        // game goes on with the older progress but does not write it.
        saveLocked_ = true;
        loadProblem_ = "save.missionsunreadable";
    }
    // The newest progress (the final file, or with none the backup) was refused: not this
    // game's progress (another version, damage). Keep it for a later build or a rescue before a
    // save can rotate it away, and tell the player.
    const std::filesystem::path* refused = nullptr;
    if (load.finalFile == Outcome::Rejected) {
        refused = &paths.final;
    } else if (!found && load.finalFile == Outcome::Missing && load.backupFile == Outcome::Rejected) {
        // The backup counts as the newest progress only when there is no final file at all.
        refused = &paths.backup;
    }
    // While saving is locked no save can rotate the refused file away, so it needs no copy.
    if (refused != nullptr && !saveLocked_) {
        // With now = 1000 the copy is named user-missions-1000.unreadable, next to the progress
        // file; the time keeps copies from different starts apart.
        const auto aside = paths.final.parent_path() / (std::string(UserFileName) + "-" + std::to_string(now) + ".unreadable");
        if (env.copyFile(*refused, aside)) {
            loadProblem_ = found ? "save.missionsdamagedrestored" : "save.missionsdamagedlost";
        } else {
            // With no copy kept, the next save could push out the only refused file, so saving
            // stops instead.
            saveLocked_ = true;
            loadProblem_ = "save.missionsnotkept";
        }
    }
    if (found) {
        user_ = std::move(loaded);
        return;
    }
    NewUser();
}

void GameServices::NewUser()
{
    user_ = std::make_unique<User>();
    user_->uuid_ = std::string(32, '0');
    // A first rank without an id gives the user an empty rank id.
    user_->rankId_ = config_->ranks_.front().id_.value_or(std::string());
    // Older statistics would be imported here; the facade reports none.
}

bool GameServices::Save()
{
    if (!user_ || saveLocked_) {
        return false;
    }
    // The record is written to memory first, and the function handed over holds its own copy of
    // the bytes. Later changes to user_ therefore cannot alter what gets written, whenever the
    // file layer runs it.
    std::ostringstream buffer;
    ProgressWriter writer(buffer);
    user_->Save(writer);
    const std::string bytes = buffer.str();
    const auto paths = Paths();
    return MissionsEnvironment::Get().saveWithBackup(
        paths.final, paths.temp, paths.backup,
        [bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
}
