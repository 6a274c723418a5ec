/*
 * Watches a play session through engine and game events and writes what happened into
 * SessionReport. The frame hook opens a run when a GameManager appears, samples it while it lasts
 * and closes it when the instance changes; scene, street, store and mission events add their own
 * entries in between. SessionReport's counters run on for the whole session, so a run's counts are
 * the difference between a snapshot at its start and one at its end. Finish closes a run still
 * open and adds the session's totals, and ReadEventLogs adds the events logged on disk.
 */
#include "SessionObserver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

#include "StateHash.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/SessionReport.h"
#include "engine/render/RenderDevice.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/application/Application.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentCensus.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "presentation/AudioManager.h"
#include "replay/RigidBodyRecordingStream.h"
#include "replay/SkaterReplayManager.h"
#include "services/GameServices.h"
#include "services/GameServicesConfig.h"
#include "services/GameServicesStats.h"
#include "skater/Skater.h"
#include "skater/RespawnPoint.h"
#include "skater/SkateController.h"
#include "skater/SkaterSection.h"
#include "skater/MovementOverrideConfigData.h"
#include "world/ThemeInfo.h"
#include "store/StoreManager.h"
#include "world/WorldBuilder.h"
#include "world/WorldSection.h"

namespace {

// Looked up by the enum's number, so the order here has to follow GameManager::LevelState. OnFrame
// compares with "Revive" and "Play" to notice a revive, so changing those two texts means changing
// it too.
constexpr std::array<const char*, 11> kStateNames{"Load",  "Intro",    "Play",    "Replay",  "Crash",          "Revive",
                                                  "GameOver", "Settings", "Credits", "Brisko", "ChallengeReplay"};

// A state beyond the table is reported as its number, for example "11", instead of reading past
// the end.
std::string StateName(GameManager::LevelState state) {
    const auto i = static_cast<std::size_t>(state);
    return i < kStateNames.size() ? kStateNames[i] : std::to_string(i);
}

// OnFrame and CloseRun compare a run's mode with "watching" to choose where its trace comes from,
// so that text is more than a label.
std::string ModeName(SkaterReplayManager::State state) {
    switch (state) {
    case SkaterReplayManager::State::Recording: return "recording";
    case SkaterReplayManager::State::Playing: return "watching";
    case SkaterReplayManager::State::Challenging: return "racing";
    case SkaterReplayManager::State::Idle: break;
    }
    return "idle";
}

std::string TransactionName(StoreManager::SKPaymentTransactionState state) {
    using S = StoreManager::SKPaymentTransactionState;
    // There is no default label, so a compiler can warn about a state left out; the return below
    // answers for values outside the enum.
    switch (state) {
    case S::Purchasing: return "purchasing";
    case S::Purchased: return "purchased";
    case S::Failed: return "failed";
    case S::Restored: return "restored";
    case S::Deferred: return "deferred";
    case S::Canceled: return "canceled";
    }
    return "unknown";
}

// Packs three bytes into a 24-bit number and cuts it into four 6-bit digits. Bytes missing at the
// end count as zero and their digits become '='. The single byte 0x4D gives n = 0x4D0000, whose
// first digits are 19 and 16, so the text is "TQ==". Empty input gives an empty string.
std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// Counters of a report section that a run's counts are the difference of.
constexpr std::array<const char*, 5> kRunSections{"pickups", "powerups", "tricks", "skater", "street"};

// How much each integer counter grew between two snapshots. A name absent from `before` counts
// from 0, and unchanged ones are left out: {"jumps": 7} after {"jumps": 5} gives {"jumps": 2}, and
// 5 after 5 gives nothing. Callers therefore read single counters with a default of 0.
nlohmann::json Delta(const nlohmann::json& now, const nlohmann::json& before) {
    nlohmann::json out = nlohmann::json::object();
    if (!now.is_object()) return out;
    for (const auto& [name, value] : now.items()) {
        // Sections can hold other kinds of values, which have no difference to take.
        if (!value.is_number_integer()) continue;
        const long was = before.is_object() && before.contains(name) ? before[name].get<long>() : 0;
        if (value.get<long>() != was) out[name] = value.get<long>() - was;
    }
    return out;
}

// The tricks a run completed, by title (the chain record is not one of them).
nlohmann::json TrickCounts(nlohmann::json delta) {
    // A record is not a sum, so its difference means nothing; RunDocument reports it by itself.
    // `delta` is the function's own copy.
    delta.erase("bestChain");
    return delta;
}

// The missions engine's statistics as they stand (what the missions screens measure).
nlohmann::json MissionStats() {
    nlohmann::json stats = nlohmann::json::object();
    const GameServices::Config* config = GameServices::config();
    // Without a configuration or before the services are initialized the report gets an empty
    // object. Below, a statistic whose value is not found is left out rather than shown as 0.
    if (config == nullptr || !GameServices::IsInitialized()) return stats;
    for (const std::string& name : config->stats_)
        if (int64_t value = 0; GameServices::Stats().TryGetValue(name, value)) stats[name] = value;
    return stats;
}

// Gives JSON null when no profile is loaded, so the report can tell that from a profile full of
// zeros.
nlohmann::json Profile() {
    if (!GameData::IsLoaded()) return nullptr;
    const GameData& p = *GameData::current;
    // Lists the indices of the set bits, lowest bit of each byte first: the bytes 0x05, 0x01 give
    // [0, 2, 8].
    auto bits = [](const auto& bytes) {
        nlohmann::json list = nlohmann::json::array();
        for (std::size_t i = 0; i < bytes.size() * 8; ++i)
            if (bytes[i / 8] & (1u << (i % 8))) list.push_back(i);
        return list;
    };
    return {
        {"flags", p.flags},
        {"runCount", p.runCount},
        {"coins", GameData::GetTotalCoinCount()},
        {"keys", GameData::GetTotalKeyCount()},
        {"coinsCollectedTotal", p.coinsCollectedTotal},
        {"coinsSpentProducts", p.coinsSpentProducts},
        {"coinsSpentPrizes", p.coinsSpentPrizes},
        {"coinsPurchased", p.coinsPurchased},
        {"coinsByAd", p.coinsByAd},
        {"coinsByPresent", p.coinsByPresent},
        {"coinsByMission", p.coinsByMission},
        {"keysCollectedTotal", p.keysCollectedTotal},
        {"keysPurchased", p.keysPurchased},
        {"keysSpentRevives", p.keysSpentRevives},
        {"keysSpentProducts", p.keysSpentProducts},
        {"travelledDistanceMax", p.travelledDistanceMax},
        {"travelledDistanceTotal", p.travelledDistanceTotal},
        {"characterIndex", p.characterIndex},
        {"costumePartsIndex", p.costumePartsIndex},
        {"costumePartsUnlocked", bits(p.costumePartsUnlocked)},
        {"trucksIndex", p.trucksIndex},
        {"deckIndex", p.deckIndex},
        {"graphicIndex", p.graphicIndex},
        {"specialBoardsIndex", p.specialBoardsIndex},
        {"powerupLevels", p.powerupLevels},
        {"presentsCollected", p.presentsCollected},
    };
}

// The nearest-rank percentile: the result is one of the values, with no averaging between two. For
// q = 0.5, five values give index ceil(2.5) - 1 = 2, the middle one, and four give index 1, the
// lower of the middle two; q = 1.0 gives the largest. `q` has to be above 0, because the
// subtraction is unsigned. The vector is taken by value, so sorting leaves the caller's order
// alone.
double Percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size()))) - 1;
    return values[std::min(i, values.size() - 1)];
}

// The profile's coins collected in all runs: what a game over banks a run's coins into.
long ProfileCoins() { return GameData::IsLoaded() ? static_cast<long>(GameData::current->coinsCollectedTotal) : 0; }

// Reads 0 while the section or the counter does not exist yet.
long SkaterCounter(const char* name) {
    const nlohmann::json doc = SessionReport::Document();
    return doc.contains("skater") ? doc["skater"].value(name, 0L) : 0L;
}

// The section is held by its SkaterSection type, so the cast crosses over to Component to reach
// the game object's name. No section gives an empty name, which SampleSkater takes as "nowhere
// new".
std::string SectionName(const Skater& skater) {
    const auto* section = dynamic_cast<const engine::Component*>(skater.currentSection.get());
    return section ? section->gameObject().name() : std::string();
}

// The object path of a button below its canvas, at most three names deep ("Tabs/Play").
std::string ButtonName(const engine::GameObject& go) {
    // Climbs at most two parents and stops before the root, which has no parent of its own. Under
    // Canvas/Tabs the button Play becomes "Tabs/Play"; under Canvas/Menu/Tabs it becomes
    // "Menu/Tabs/Play". Deeper buttons can therefore share a name.
    std::string name = go.name();
    const engine::Transform* up = go.transform().parent();
    for (int depth = 1; up != nullptr && depth < 3; ++depth, up = up->parent()) {
        if (up->parent() == nullptr) break;
        name = up->gameObject().name() + "/" + name;
    }
    return name;
}

// Walks the tree parent first and children in order, so an unchanged screen gives an equal list
// each time, which OnFrame's comparison relies on. An inactive object hides everything below it,
// while a button that can't be used is only skipped itself and its children are still visited.
void CollectButtons(const engine::GameObject& go, nlohmann::json& out) {
    if (!go.activeInHierarchy()) return;
    if (const auto* button = go.GetComponent<engine::Button>(); button != nullptr && button->IsInteractable()) {
        if (const auto* rect = go.GetComponent<engine::RectTransform>()) {
            const engine::Rect r = engine::RectTransformUtility::PixelRect(*rect, nullptr);
            // The point is the middle of the rectangle, cut to whole pixels: x = 100 with width 51
            // gives 125.
            out.push_back({{"name", ButtonName(go)},
                           {"x", static_cast<int>(r.x + r.width / 2)},
                           {"y", static_cast<int>(r.y + r.height / 2)}});
        }
    }
    const engine::Transform& t = go.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) CollectButtons(t.GetChild(i)->gameObject(), out);
}

// One event-log line as a short text a check can name: a web-analytics hit as
// "category/action/label" (a social hit "social network/action", an exception "exception"),
// an attribution event by its name.
std::string EventName(const nlohmann::json& line) {
    // The "event" key is tried first, so a line having it is named by it whatever else it holds.
    // Missing parts stay as empty text: a hit with category "ui", action "tap" and no label is
    // "ui/tap/".
    if (line.contains("event")) return line.value("event", "");
    const std::string hit = line.value("hit", "");
    if (hit == "event")
        return line.value("category", "") + "/" + line.value("action", "") + "/" + line.value("label", "");
    if (hit == "social") return "social " + line.value("network", "") + "/" + line.value("action", "");
    return hit;
}

} // namespace

// Keeps the handle of each registration for the destructor to take back. `hashEvery` is the number
// of frames between state hashes; at 0 or below, the tracking of buttons, the selected control and
// texts is off as well.
SessionObserver::SessionObserver(engine::Engine& engine, int hashEvery) : engine_(engine), hashEvery_(hashEvery) {
    frameHook_ = engine_.AddHook(engine::FramePhase::Render, [this] { OnFrame(); });
    sceneHook_ = engine_.scenes().sceneLoaded.Add([this](engine::Scene& scene, engine::LoadSceneMode) {
        SessionReport::Append("session", "scenes", scene.name());
        // What the player did after a game over: the level again, or home (the bridge between
        // them does not count).
        if (scene.buildIndex() != 1 && scene.buildIndex() != 2) return;
        const std::string then = scene.buildIndex() == 1 ? "restart" : "home";
        // The next level or home can load before or after OnFrame sees the old manager go. If the
        // finished run is still open, the answer waits in run_.then for CloseRun; if it is already
        // closed, its entry is the last of "runs" and is amended there. In both cases the first
        // answer stands.
        if (hasRun_ && run_.endFrame >= 0 && run_.then.empty()) {
            run_.then = then;
        } else if (awaitingNext_) {
            nlohmann::json runs = SessionReport::Document().value("runs", nlohmann::json::array());
            // `runs` is a copy of the report's list, so the change counts only once the whole list
            // is set again.
            if (!runs.empty()) runs.back()["then"] = then;
            SessionReport::Set("", "runs", runs);
        }
        awaitingNext_ = false;
    });
    sectionHook_ = WorldBuilder::onWorldSectionAdded.Add([this](WorldSection* section) {
        // The level's first sections come before the run is seen: they wait for it.
        if (section != nullptr) (hasRun_ ? run_.sectionsBuilt : earlySections_).push_back(section->gameObject().name());
    });
    storeHook_ = StoreManager::TransactionUpdateEvent.Add(
        [](const std::string& product, StoreManager::SKPaymentTransactionState state) {
            // Each update adds an entry, so one purchase can show up several times, for example as
            // "purchasing" and then "purchased".
            SessionReport::AppendObject("", "purchases",
                                        {{"product", product},
                                         {"state", TransactionName(state)},
                                         {"frame", engine::Time::frameCount()}});
        });
    missionHook_ = GameServices::onMissionComplete.Add(
        [](const std::string& id, const std::string&, const std::string&, const std::string&) {
            SessionReport::Append("missions", "completed", id);
        });
}

// The frame, scene and section callbacks hold `this`, so they have to be gone before the object
// is. The engine is used here too and must outlive the observer.
SessionObserver::~SessionObserver() {
    engine_.RemoveHook(frameHook_);
    engine_.scenes().sceneLoaded.Remove(sceneHook_);
    WorldBuilder::onWorldSectionAdded.Remove(sectionHook_);
    StoreManager::TransactionUpdateEvent.Remove(storeHook_);
    GameServices::onMissionComplete.Remove(missionHook_);
}

// A snapshot of the session's counters for Delta and RunDocument. Vehicles are kept only as list
// lengths: the lists grow through the session, so two lengths mark out a run's share. Missing
// sections count as empty.
nlohmann::json SessionObserver::Counters() {
    const nlohmann::json doc = SessionReport::Document();
    nlohmann::json out = nlohmann::json::object();
    for (const char* section : kRunSections) out[section] = doc.value(section, nlohmann::json::object());
    out["vehicles"] = doc.contains("traffic") ? doc["traffic"].value("vehicles", nlohmann::json::array()).size() : 0u;
    out["laneVehicles"] = doc.contains("traffic") ? doc["traffic"].value("laneVehicles", nlohmann::json::array()).size() : 0u;
    return out;
}

// A head start counts as used when its stored name turns empty during an open run; the name seen
// on the frame before is then the one used. The stored value is followed outside runs as well, so
// one chosen before the level loads is already known.
void SessionObserver::WatchHeadStart() {
    const std::string stored = engine::Prefs::GetString("HeadStartPowerup", "");
    if (hasRun_ && stored.empty() && !storedHeadStart_.empty()) run_.headStart = storedHeadStart_;
    storedHeadStart_ = stored;
}

// Starts from a fresh Run and notes the counters and coins from which this run's differences are
// taken. Setting hasRun_ also sends sections built from now on straight to the run.
void SessionObserver::OpenRun() {
    run_ = Run{};
    run_.manager = GameManager::instance;
    run_.loadFrame = engine::Time::frameCount();
    run_.countersAtStart = Counters();
    run_.profileCoinsAtStart = ProfileCoins();
    run_.sectionsBuilt = std::move(earlySections_);
    // A moved-from vector may hold anything, so it is emptied for the next level.
    earlySections_.clear();
    hasRun_ = true;
}

// OnFrame leaves the frame's number in playFrame_ when the frame belongs to a run in play. This
// has to be called after that frame's hook and before the next one, or the time goes to the wrong
// frame. Clearing the mark to -1 uses it once, so menu and loading frames count only in the
// session's times.
void SessionObserver::FrameTime(double seconds) {
    frameTimes_.push_back(seconds);
    if (playFrame_ >= 0) playFrames_.push_back({playFrame_, seconds});
    playFrame_ = -1;
}

nlohmann::json SessionObserver::PlayFrameTimes() const {
    std::vector<double> times;
    times.reserve(playFrames_.size());
    for (const PlayFrame& f : playFrames_) times.push_back(f.seconds);
    // A copy, so that sorting leaves playFrames_ in frame order. Only the slowest five, or fewer
    // when there are fewer frames, need to be put in order.
    std::vector<PlayFrame> slowest = playFrames_;
    const std::size_t shown = std::min<std::size_t>(5, slowest.size());
    std::partial_sort(slowest.begin(), slowest.begin() + static_cast<std::ptrdiff_t>(shown), slowest.end(),
                      [](const PlayFrame& a, const PlayFrame& b) { return a.seconds > b.seconds; });
    nlohmann::json slow = nlohmann::json::array();
    for (std::size_t i = 0; i < shown; ++i) slow.push_back({{"frame", slowest[i].frame}, {"ms", slowest[i].seconds * 1000.0}});
    return {{"medianMs", Percentile(times, 0.5) * 1000.0},
            {"p99Ms", Percentile(times, 0.99) * 1000.0},
            {"maxMs", Percentile(times, 1.0) * 1000.0},
            {"frames", playFrames_.size()},
            {"slowest", slow}};
}

// Closing comes before opening, so when one level's manager replaces another, both happen in the
// same frame and no frame goes to the wrong run. A manager that goes away without a successor only
// closes the run.
void SessionObserver::OnFrame() {
    const int frame = engine::Time::frameCount();
    GameManager* manager = GameManager::instance;
    if (hasRun_ && run_.manager != manager) CloseRun();
    if (!hasRun_ && manager != nullptr) OpenRun();
    WatchHeadStart();
    startup_.Step(frame);
    if (hasRun_) {
        // `manager` can't be null here: a run opens only with a manager, and one whose manager
        // changed has just been closed.
        const std::string state = StateName(manager->currentState);
        // The revive offer counts in `reviveCount` when it opens; the revive itself is the way
        // from the offer back to play.
        const bool revived = !run_.states.empty() && run_.states.back() == "Revive" && state == "Play";
        // Records changes, not frames. It comes after `revived` is worked out, because that test
        // needs the previous state as the last entry.
        if (run_.states.empty() || run_.states.back() != state) run_.states.push_back(state);
        // The first mode other than idle stays for the whole run.
        if (run_.mode.empty() && SkaterReplayManager::instance != nullptr &&
            SkaterReplayManager::instance->GetState() != SkaterReplayManager::State::Idle)
            run_.mode = ModeName(SkaterReplayManager::instance->GetState());
        const bool playing = manager->currentState == GameManager::LevelState::Play ||
                             manager->currentState == GameManager::LevelState::Replay;
        // Set once, on the first frame in play, so loading and the intro are not part of the run's
        // play.
        if (run_.startFrame < 0 && playing) {
            run_.startFrame = frame;
            run_.theme = ThemeInfo::currentIndex;
        }
        if (manager->currentState == GameManager::LevelState::GameOver) {
            // Only the first game-over frame counts. Freezing the counters here keeps traffic and
            // pickups that come behind the game-over screen out of the run.
            if (run_.endFrame < 0) {
                run_.endFrame = frame;
                run_.countersAtEnd = Counters();
            }
        } else if (run_.startFrame >= 0) {
            // The game-over screen banks and clears the statistics: keep what the run showed.
            run_.distance = std::max(run_.distance, GameData::travelledDistance);
            // Copied anew each frame, so the last frame before the game over is what remains.
            // Crash, revive and settings frames come through here too, since only GameOver is kept
            // out.
            run_.coins = GameData::coinsCollected;
            run_.trickCoins = GameData::trickCoinsCollected;
            run_.keys = GameData::keysCollected;
            run_.grinds = GameData::grindsCompleted;
            run_.helicopterRides = GameData::helicopterRides;
            run_.tricks = GameData::tricksCompleted;
            run_.crashes = GameData::crashTypes;
            run_.reviveCount = manager->reviveCount;
            const SkaterReplay* replay = SkaterReplayManager::currentReplay();
            // From the first frame the playback has posed him in (the frame its clock starts in
            // has not played yet).
            const bool replaying = replay != nullptr && replay->bActive;
            // replayWasActive still holds the previous frame's value, so the first active frame
            // gives no sample. Each sample is the session frame, the replay's time and the
            // position.
            if (run_.mode == "watching" && replaying && run_.replayWasActive && replay->target) {
                const glm::vec3 p = replay->target->transform().position();
                run_.trace.push_back({frame, replay->ReplayTime(), p.x, p.y, p.z});
            }
            run_.replayWasActive = replaying;
            SampleSkater(frame, revived);
            if (const engine::RenderDevice* device = engine::RenderDevice::Current())
                drawCalls_.push_back(device->lastFrame().drawCalls);
            // Tells FrameTime that the time it is about to get belongs to this run's play.
            playFrame_ = frame;
        }
    }
    // Where the buttons a player could tap are, whenever they change (what a script taps), and
    // the texts on screen.
    if (hashEvery_ > 0 && frame % 10 == 0) {
        // Looking at every tenth frame keeps the walk over all scenes cheap. A change at frame 11
        // is reported at frame 20, and buttons that come and go in between are missed.
        nlohmann::json buttons = nlohmann::json::array();
        engine::SceneManager& scenes = engine::SceneManager::Get();
        for (std::size_t i = 0; i < scenes.sceneCount(); ++i)
            for (const engine::GameObject* root : scenes.GetSceneAt(i).GetRootGameObjects()) CollectButtons(*root, buttons);
        // Positions are part of the comparison, so a button sliding across the screen gives a new
        // entry at each look.
        if (buttons != lastButtons_) {
            lastButtons_ = buttons;
            SessionReport::AppendObject("", "buttons", {{"frame", frame}, {"shown", buttons}});
        }
        texts_.Sample();
    }
    // The control keys and pads act on, whenever it changes: what a keys-only script steers by.
    if (hashEvery_ > 0) {
        const engine::EventSystem* events = engine::EventSystem::current();
        const engine::GameObject* selected = events != nullptr ? events->currentSelectedGameObject() : nullptr;
        const std::string name = selected != nullptr ? ButtonName(*selected) : std::string();
        // Losing the selection is remembered but not reported, so selecting the same control again
        // afterwards gives a new entry.
        if (name != lastSelected_) {
            lastSelected_ = name;
            if (!name.empty()) SessionReport::AppendObject("", "selected", {{"frame", frame}, {"name", name}});
        }
    }
    // Testing for a positive interval first also keeps the remainder from dividing by zero. With
    // 600, hashes come at frames 600, 1200 and so on, not at frame 0.
    if (hashEvery_ > 0 && frame > 0 && frame % hashEvery_ == 0)
        SessionReport::AppendObject("", "stateHashes", {{"frame", frame}, {"hash", StateHash::Compute()}});
}

// Adds one frame of the skater to the run: the range of his position and speed, the sections he
// enters and how each revive turns out. `revived` is true only on the frame that goes from the
// revive offer back to play.
void SessionObserver::SampleSkater(int frame, bool revived) {
    const Skater* skater = Skater::Instance;
    if (skater == nullptr) return;
    const glm::vec3 position = skater->transform().position();
    // The first sample sets both ends, so the fields' starting values can't widen the range:
    // positions from 2 to 3 must not report a minimum of 0.
    if (!run_.sampledX) run_.xMin = run_.xMax = position.x;
    run_.sampledX = true;
    run_.xMin = std::min(run_.xMin, position.x);
    run_.xMax = std::max(run_.xMax, position.x);
    const SkateController* movement = skater->movement.get();
    // Frames without forward speed are left out, or a standing skater would set the minimum.
    if (movement != nullptr && movement->groundSpeed > 0.0f) {
        if (!run_.sampledSpeed) run_.groundSpeedMin = run_.groundSpeedMax = movement->groundSpeed;
        run_.sampledSpeed = true;
        run_.groundSpeedMin = std::min(run_.groundSpeedMin, movement->groundSpeed);
        run_.groundSpeedMax = std::max(run_.groundSpeedMax, movement->groundSpeed);
    }
    const SkaterSection* current = skater->currentSection.get();
    const std::string section = SectionName(*skater);
    // A gap without a section leaves lastSection alone, so leaving "A" and coming back to it with
    // nothing between adds no second entry. Two neighbouring pieces of the same name also count as
    // one.
    if (!section.empty() && section != run_.lastSection) {
        run_.lastSection = section;
        run_.sectionsEntered.push_back(section);
        // In the timeline too, so a script can find when the rider gets somewhere.
        SessionReport::Append("street", "entered", section);
    }
    if (current != nullptr && movement != nullptr)
        if (const MovementOverrideConfigData* speeds = current->movementOverride())
            run_.overrides[section] = {{"target", speeds->groundSpeed}, {"reached", movement->groundSpeed}};

    // (The counter is read only around a revive: reading the report copies it.)
    if (!revived && !run_.protecting) return;
    // Read before the revive is recorded, since the same value serves as the revive's starting
    // point and as the current count.
    const long ignored = SkaterCounter("hazardsIgnored");
    if (revived) {
        const engine::Transform* marker = RespawnPoint::lastTransform.get();
        const glm::vec3 respawn = marker != nullptr ? marker->position() : glm::vec3(0.0f);
        // An offset of -1 means there was no respawn point to measure from, as a real distance is
        // 0 or more.
        run_.revives.push_back({{"frame", frame},
                                {"at", {position.x, position.y, position.z}},
                                {"respawn", {respawn.x, respawn.y, respawn.z}},
                                {"offset", marker != nullptr ? glm::distance(position, respawn) : -1.0f},
                                {"section", section},
                                {"hazardsIgnored", 0},
                                {"crashedWhileProtected", false}});
        // From here the following frames keep updating this entry until protection ends. Both
        // starting values are taken now, so what happened before the revive is not counted.
        run_.protecting = true;
        run_.ignoredAtRevive = ignored;
        run_.crashesAtRevive = GameData::crashTypes.size();
    }
    if (run_.protecting && !run_.revives.empty()) {
        nlohmann::json& revive = run_.revives.back();
        revive["hazardsIgnored"] = ignored - run_.ignoredAtRevive;
        // More crash types than at the revive means he crashed while hazards should have been
        // ignored; the watch ends there.
        if (GameData::crashTypes.size() > run_.crashesAtRevive) {
            revive["crashedWhileProtected"] = true;
            run_.protecting = false;
        }
        // Hazards acting again marks the end of protection. The time comes from frames at 60 per
        // second, not from a clock: 120 frames give 2.0. A run that ends or crashes first has no
        // "protectedSeconds", unless hazards are back on that same frame.
        if (movement != nullptr && movement->enableHazards()) {
            revive["protectedSeconds"] = static_cast<double>(frame - revive["frame"].get<int>()) / 60.0;
            run_.protecting = false;
        }
    }
}

nlohmann::json SessionObserver::RunDocument(const Run& run) const {
    // What the run did up to its game over (or up to now, for a run left open).
    const nlohmann::json now = run.countersAtEnd.is_null() ? Counters() : run.countersAtEnd;
    // The vehicles in the order they came, and each lane's (by its seed) in its own order.
    nlohmann::json vehicles = nlohmann::json::array();
    nlohmann::json lanes = nlohmann::json::object();
    const nlohmann::json report = SessionReport::Document();
    if (report.contains("traffic") && report["traffic"].contains("vehicles")) {
        const nlohmann::json& all = report["traffic"]["vehicles"];
        // The two lengths are the ends of the run's part of the list: 12 at the start and 15 now
        // give entries 12, 13 and 14.
        for (long i = run.countersAtStart["vehicles"].get<long>(); i < now["vehicles"].get<long>(); ++i)
            vehicles.push_back(all[static_cast<std::size_t>(i)]);
        const nlohmann::json& byLane = report["traffic"]["laneVehicles"];
        for (long i = run.countersAtStart["laneVehicles"].get<long>(); i < now["laneVehicles"].get<long>(); ++i) {
            // The text up to the first space names the lane and the rest is the vehicle, so "41
            // van" adds "van" under "41". An entry with no space is used whole for both.
            const std::string entry = byLane[static_cast<std::size_t>(i)].get<std::string>();
            const auto space = entry.find(' ');
            lanes[entry.substr(0, space)].push_back(entry.substr(space + 1));
        }
    }
    // A negative start or end frame means the run never got that far. "crashType" is the last
    // crash, or 0 for none. Counts come from Delta, which leaves out unchanged counters, hence the
    // defaults.
    nlohmann::json doc = {
        {"loadFrame", run.loadFrame},
        {"startFrame", run.startFrame},
        {"endFrame", run.endFrame},
        {"mode", run.mode.empty() ? "none" : run.mode},
        {"states", run.states},
        {"distance", run.distance},
        {"coins", run.coins},
        {"trickCoins", run.trickCoins},
        {"keys", run.keys},
        {"grinds", run.grinds},
        {"helicopterRides", run.helicopterRides},
        {"tricks", run.tricks},
        {"crashTypes", run.crashes},
        {"crashType", run.crashes.empty() ? 0 : run.crashes.back()},
        {"reviveUsed", run.reviveCount > 0},
        {"headStart", run.headStart},
        {"sectionsEntered", run.sectionsEntered},
        {"overrides", run.overrides},
        {"groundSpeed", {{"min", run.groundSpeedMin}, {"max", run.groundSpeedMax}}},
        {"revives", run.revives},
        {"hazardsIgnored", Delta(now["skater"], run.countersAtStart["skater"]).value("hazardsIgnored", 0)},
        {"theme", run.theme},
        {"coinsBanked", (run.profileCoinsAtEnd >= 0 ? run.profileCoinsAtEnd : ProfileCoins()) - run.profileCoinsAtStart},
        {"sectionsBuilt", run.sectionsBuilt},
        {"pickups", Delta(now["pickups"], run.countersAtStart["pickups"])},
        {"powerups", Delta(now["powerups"], run.countersAtStart["powerups"])},
        {"bestChain", now["tricks"].is_object() ? now["tricks"].value("bestChain", 0) : 0},
        {"trickCounts", TrickCounts(Delta(now["tricks"], run.countersAtStart["tricks"]))},
        // Props the rider kicked away, that tipped over and that broke.
        {"props", Delta(now["street"], run.countersAtStart["street"])},
        {"jumps", Delta(now["skater"], run.countersAtStart["skater"]).value("jumps", 0)},
        {"lateral", {{"min", run.xMin}, {"max", run.xMax}}},
        {"vehiclesSpawned", now["vehicles"].get<long>() - run.countersAtStart["vehicles"].get<long>()},
        {"vehicles", vehicles},
        {"laneVehicles", lanes},
        {"ended", run.endFrame >= 0 ? "game over" : "unfinished"},
    };
    return doc;
}

// Rebuilds from a recording the same kind of trace that OnFrame samples while a replay is watched:
// number, time and position. The number here is the index in the recording, not the session's
// frame. Without a recorded stream the trace is empty.
nlohmann::json SessionObserver::RecordedTrace(const SkaterReplay& replay) {
    nlohmann::json trace = nlohmann::json::array();
    const RigidBodyRecordingStream* stream = replay.skaterRecorder.get();
    if (stream == nullptr) return trace;
    const std::vector<float> times = stream->GetLocalTimestamps();
    // Playback reaches the last frame of each span but never applies it (the rider is off the
    // board from then on), so those samples are left out.
    std::vector<bool> last(stream->frames.size(), false);
    std::size_t end = 0;
    // Start and stop frames come in pairs, and the stored frames of the spans follow each other
    // without gaps, so the running sum of lengths finds each span's last index. For {0, 100, 140,
    // 200} the lengths are 100 and 60, which marks 99 and 159. A start without its stop is
    // ignored.
    for (std::size_t k = 0; k + 1 < stream->startStopFrames.size(); k += 2) {
        end += static_cast<std::size_t>(stream->startStopFrames[k + 1] - stream->startStopFrames[k]);
        // An empty first span leaves `end` at 0, where subtracting 1 would wrap around.
        if (end >= 1 && end - 1 < last.size()) last[end - 1] = true;
    }
    for (std::size_t i = 0; i < times.size() && i < stream->frames.size(); ++i) {
        if (last[i]) continue;
        const glm::vec3 p = stream->FrameAt(i).position;
        trace.push_back({static_cast<long>(i), times[i], p.x, p.y, p.z});
    }
    return trace;
}

// Turns the open run into an entry of "runs" and leaves the observer ready for the next one. The
// run may have no game over, as when the player leaves the level or the session ends; it is then
// reported as unfinished.
void SessionObserver::CloseRun() {
    if (run_.endFrame >= 0) run_.profileCoinsAtEnd = ProfileCoins();
    nlohmann::json doc = RunDocument(run_);
    // Left out when unknown; the scene callback adds it later if the run ended in a game over.
    if (!run_.then.empty()) doc["then"] = run_.then;
    // The replay manager still holds this run's replay until the next level sets one up.
    if (SkaterReplay* replay = SkaterReplayManager::currentReplay()) {
        if (auto bytes = replay->SaveDataToMemory()) doc["replay"] = Base64(*bytes);
        // A watched run shows where the playback really put the rider; other runs show what was
        // recorded.
        doc["trace"] = run_.mode == "watching" ? run_.trace : RecordedTrace(*replay);
        doc["replayDistance"] = replay->distance;
        doc["replayTrafficSeeds"] = replay->trafficSeeds;
    }
    nlohmann::json runs = SessionReport::Document().value("runs", nlohmann::json::array());
    runs.push_back(std::move(doc));
    SessionReport::Set("", "runs", runs);
    // Only a finished run with no answer yet waits for the next scene. These flags and the reset
    // below follow RunDocument, which for an unfinished run still reads the live counters, the
    // chain record among them.
    awaitingNext_ = run_.endFrame >= 0 && run_.then.empty();
    hasRun_ = false;
    // The chain record is per run.
    SessionReport::Set("tricks", "bestChain", 0);
}

// Closes the open run first, so its entry is in the report, then writes the session's totals. It
// reads the profile, the audio, the components and the state hash as they are now, so it belongs
// before the game is torn down.
void SessionObserver::Finish(long frames) {
    if (hasRun_) CloseRun();
    SessionReport::Set("session", "frames", frames);
    SessionReport::Set("", "profile", Profile());
    SessionReport::Set("missions", "stats", MissionStats());
    // The player's settings as they stand (what the next launch starts with).
    SessionReport::Set("prefs", "QualitySetting", engine::Prefs::GetInt("QualitySetting", 4));
    // The settings as the running game applies them: the sound switch as the listener's volume,
    // the music switch as the music playing, the graphics quality as frame rate and detail.
    const AudioManager* audio = AudioManager::instance;
    // With no audio manager or no music source, "musicPlaying" is simply false.
    const engine::AudioSource* music = audio != nullptr ? audio->musicMainSource.get() : nullptr;
    SessionReport::Set("applied", "listenerVolume", engine::AudioListener::volume());
    SessionReport::Set("applied", "musicPlaying", music != nullptr && music->isActiveAndEnabled() && music->isPlaying());
    SessionReport::Set("applied", "targetFrameRate", engine::Application::targetFrameRate());
    SessionReport::Set("applied", "lodBias", engine::QualitySettings::lodBias);
    SessionReport::Set("frameTime", "medianMs", Percentile(frameTimes_, 0.5) * 1000.0);
    SessionReport::Set("frameTime", "p99Ms", Percentile(frameTimes_, 0.99) * 1000.0);
    // The frames while a run is in play, apart from scene loads, menus and the game-over screen.
    SessionReport::Set("frameTime", "play", PlayFrameTimes());
    // Draw calls of the frames in play (the street, its props and traffic, the rider, the HUD).
    SessionReport::Set("render", "drawCallsMedian", Percentile(drawCalls_, 0.5));
    SessionReport::Set("render", "drawCallsMax", Percentile(drawCalls_, 1.0));
    nlohmann::json census = nlohmann::json::object();
    // Keeps to the component types the registry knows by name; others are not counted.
    for (const auto& [name, count] : engine::ComponentCensus::ByTypeName())
        if (engine::TypeRegistry::FindComponent(name) != nullptr) census[name] = count;
    SessionReport::Set("", "components", census);
    SessionReport::Set("", "stateHash", StateHash::Compute());
    // The texts were sampled only with a positive interval, so they are reported under the same
    // condition.
    if (hashEvery_ > 0) texts_.Report();
}

// Takes the two event logs from disk as they are at the call, so it belongs after the session's
// last event is written.
void SessionObserver::ReadEventLogs() {
    const std::filesystem::path folder = engine::Application::persistentDataPath() / "platform";
    for (const char* name : {"analytics", "attribution"}) {
        // Each event by its name with how often it came, and the lines themselves in order.
        nlohmann::json counts = nlohmann::json::object();
        nlohmann::json lines = nlohmann::json::array();
        // A log that doesn't exist gives a stream that reads nothing, and the report gets an empty
        // count and an empty list.
        std::ifstream in(folder / (std::string(name) + ".jsonl"));
        for (std::string text; std::getline(in, text);) {
            // Parsing without exceptions lets a damaged line, such as one cut off at the end, be
            // skipped while the rest still counts.
            const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
            if (line.is_discarded()) continue;
            const std::string event = EventName(line);
            counts[event] = counts.value(event, 0) + 1;
            lines.push_back(line);
        }
        SessionReport::Set("eventLog", name, counts);
        SessionReport::Set("eventLog", std::string(name) + "Lines", lines);
    }
}
