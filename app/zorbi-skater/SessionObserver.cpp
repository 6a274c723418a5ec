#include "SessionObserver.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "StateHash.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/SessionReport.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentCensus.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "replay/RigidBodyRecordingStream.h"
#include "replay/SkaterReplayManager.h"
#include "skater/Skater.h"
#include "skater/SkaterSection.h"
#include "store/StoreManager.h"
#include "world/WorldBuilder.h"
#include "world/WorldSection.h"

namespace {

constexpr std::array<const char*, 11> kStateNames{"Load",  "Intro",    "Play",    "Replay",  "Crash",          "Revive",
                                                  "GameOver", "Settings", "Credits", "Brisko", "ChallengeReplay"};

std::string StateName(GameManager::LevelState state) {
    const auto i = static_cast<std::size_t>(state);
    return i < kStateNames.size() ? kStateNames[i] : std::to_string(i);
}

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
constexpr std::array<const char*, 4> kRunSections{"pickups", "powerups", "tricks", "skater"};

nlohmann::json Delta(const nlohmann::json& now, const nlohmann::json& before) {
    nlohmann::json out = nlohmann::json::object();
    if (!now.is_object()) return out;
    for (const auto& [name, value] : now.items()) {
        if (!value.is_number_integer()) continue;
        const long was = before.is_object() && before.contains(name) ? before[name].get<long>() : 0;
        if (value.get<long>() != was) out[name] = value.get<long>() - was;
    }
    return out;
}

nlohmann::json Profile() {
    if (!GameData::IsLoaded()) return nullptr;
    const GameData& p = *GameData::current;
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

double Percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size()))) - 1;
    return values[std::min(i, values.size() - 1)];
}

std::string SectionName(const Skater& skater) {
    const auto* section = dynamic_cast<const engine::Component*>(skater.currentSection.get());
    return section ? section->gameObject().name() : std::string();
}

// The object path of a button below its canvas, at most three names deep ("Tabs/Play").
std::string ButtonName(const engine::GameObject& go) {
    std::string name = go.name();
    const engine::Transform* up = go.transform().parent();
    for (int depth = 1; up != nullptr && depth < 3; ++depth, up = up->parent()) {
        if (up->parent() == nullptr) break;
        name = up->gameObject().name() + "/" + name;
    }
    return name;
}

void CollectButtons(const engine::GameObject& go, nlohmann::json& out) {
    if (!go.activeInHierarchy()) return;
    if (const auto* button = go.GetComponent<engine::Button>(); button != nullptr && button->IsInteractable()) {
        if (const auto* rect = go.GetComponent<engine::RectTransform>()) {
            const engine::Rect r = engine::RectTransformUtility::PixelRect(*rect, nullptr);
            out.push_back({{"name", ButtonName(go)},
                           {"x", static_cast<int>(r.x + r.width / 2)},
                           {"y", static_cast<int>(r.y + r.height / 2)}});
        }
    }
    const engine::Transform& t = go.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) CollectButtons(t.GetChild(i)->gameObject(), out);
}

} // namespace

SessionObserver::SessionObserver(engine::Engine& engine, int hashEvery) : engine_(engine), hashEvery_(hashEvery) {
    frameHook_ = engine_.AddHook(engine::FramePhase::Render, [this] { OnFrame(); });
    sceneHook_ = engine_.scenes().sceneLoaded.Add([this](engine::Scene& scene, engine::LoadSceneMode) {
        SessionReport::Append("session", "scenes", scene.name());
        // What the player did after a game over: the level again, or home (the bridge between
        // them does not count).
        if (scene.buildIndex() != 1 && scene.buildIndex() != 2) return;
        const std::string then = scene.buildIndex() == 1 ? "restart" : "home";
        if (hasRun_ && run_.endFrame >= 0 && run_.then.empty()) {
            run_.then = then;
        } else if (awaitingNext_) {
            nlohmann::json runs = SessionReport::Document().value("runs", nlohmann::json::array());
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
            SessionReport::AppendObject("", "purchases",
                                        {{"product", product},
                                         {"state", TransactionName(state)},
                                         {"frame", engine::Time::frameCount()}});
        });
}

SessionObserver::~SessionObserver() {
    engine_.RemoveHook(frameHook_);
    engine_.scenes().sceneLoaded.Remove(sceneHook_);
    WorldBuilder::onWorldSectionAdded.Remove(sectionHook_);
    StoreManager::TransactionUpdateEvent.Remove(storeHook_);
}

nlohmann::json SessionObserver::Counters() {
    const nlohmann::json doc = SessionReport::Document();
    nlohmann::json out = nlohmann::json::object();
    for (const char* section : kRunSections) out[section] = doc.value(section, nlohmann::json::object());
    out["vehicles"] = doc.contains("traffic") ? doc["traffic"].value("vehicles", nlohmann::json::array()).size() : 0u;
    out["laneVehicles"] = doc.contains("traffic") ? doc["traffic"].value("laneVehicles", nlohmann::json::array()).size() : 0u;
    return out;
}

void SessionObserver::OpenRun() {
    run_ = Run{};
    run_.manager = GameManager::instance;
    run_.loadFrame = engine::Time::frameCount();
    run_.countersAtStart = Counters();
    run_.sectionsBuilt = std::move(earlySections_);
    earlySections_.clear();
    hasRun_ = true;
}

void SessionObserver::OnFrame() {
    const int frame = engine::Time::frameCount();
    GameManager* manager = GameManager::instance;
    if (hasRun_ && run_.manager != manager) CloseRun();
    if (!hasRun_ && manager != nullptr) OpenRun();
    if (hasRun_) {
        const std::string state = StateName(manager->currentState);
        if (run_.states.empty() || run_.states.back() != state) run_.states.push_back(state);
        if (run_.mode.empty() && SkaterReplayManager::instance != nullptr &&
            SkaterReplayManager::instance->GetState() != SkaterReplayManager::State::Idle)
            run_.mode = ModeName(SkaterReplayManager::instance->GetState());
        const bool playing = manager->currentState == GameManager::LevelState::Play ||
                             manager->currentState == GameManager::LevelState::Replay;
        if (run_.startFrame < 0 && playing) run_.startFrame = frame;
        if (manager->currentState == GameManager::LevelState::GameOver) {
            if (run_.endFrame < 0) {
                run_.endFrame = frame;
                run_.countersAtEnd = Counters();
            }
        } else if (run_.startFrame >= 0) {
            // The game-over screen banks and clears the statistics: keep what the run showed.
            run_.distance = std::max(run_.distance, GameData::travelledDistance);
            run_.coins = GameData::coinsCollected;
            run_.trickCoins = GameData::trickCoinsCollected;
            run_.keys = GameData::keysCollected;
            run_.grinds = GameData::grindsCompleted;
            run_.tricks = GameData::tricksCompleted;
            run_.crashes = GameData::crashTypes;
            run_.reviveCount = manager->reviveCount;
            const SkaterReplay* replay = SkaterReplayManager::currentReplay();
            // From the first frame the playback has posed him in (the frame its clock starts in
            // has not played yet).
            const bool replaying = replay != nullptr && replay->bActive;
            if (run_.mode == "watching" && replaying && run_.replayWasActive && replay->target) {
                const glm::vec3 p = replay->target->transform().position();
                run_.trace.push_back({frame, replay->ReplayTime(), p.x, p.y, p.z});
            }
            run_.replayWasActive = replaying;
            if (const Skater* skater = Skater::Instance) {
                const float x = skater->transform().position().x;
                if (!run_.sampledX) run_.xMin = run_.xMax = x;
                run_.sampledX = true;
                run_.xMin = std::min(run_.xMin, x);
                run_.xMax = std::max(run_.xMax, x);
                const std::string section = SectionName(*skater);
                if (!section.empty() && section != run_.lastSection) {
                    run_.lastSection = section;
                    run_.sectionsEntered.push_back(section);
                }
            }
        }
    }
    // Where the buttons a player could tap are, whenever they change (what a script taps), and
    // the texts on screen.
    if (hashEvery_ > 0 && frame % 10 == 0) {
        nlohmann::json buttons = nlohmann::json::array();
        engine::SceneManager& scenes = engine::SceneManager::Get();
        for (std::size_t i = 0; i < scenes.sceneCount(); ++i)
            for (const engine::GameObject* root : scenes.GetSceneAt(i).GetRootGameObjects()) CollectButtons(*root, buttons);
        if (buttons != lastButtons_) {
            lastButtons_ = buttons;
            SessionReport::AppendObject("", "buttons", {{"frame", frame}, {"shown", buttons}});
        }
        texts_.Sample();
    }
    if (hashEvery_ > 0 && frame > 0 && frame % hashEvery_ == 0)
        SessionReport::AppendObject("", "stateHashes", {{"frame", frame}, {"hash", StateHash::Compute()}});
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
        for (long i = run.countersAtStart["vehicles"].get<long>(); i < now["vehicles"].get<long>(); ++i)
            vehicles.push_back(all[static_cast<std::size_t>(i)]);
        const nlohmann::json& byLane = report["traffic"]["laneVehicles"];
        for (long i = run.countersAtStart["laneVehicles"].get<long>(); i < now["laneVehicles"].get<long>(); ++i) {
            const std::string entry = byLane[static_cast<std::size_t>(i)].get<std::string>();
            const auto space = entry.find(' ');
            lanes[entry.substr(0, space)].push_back(entry.substr(space + 1));
        }
    }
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
        {"tricks", run.tricks},
        {"crashTypes", run.crashes},
        {"crashType", run.crashes.empty() ? 0 : run.crashes.back()},
        {"reviveUsed", run.reviveCount > 0},
        {"sectionsEntered", run.sectionsEntered},
        {"sectionsBuilt", run.sectionsBuilt},
        {"pickups", Delta(now["pickups"], run.countersAtStart["pickups"])},
        {"powerups", Delta(now["powerups"], run.countersAtStart["powerups"])},
        {"bestChain", now["tricks"].is_object() ? now["tricks"].value("bestChain", 0) : 0},
        {"jumps", Delta(now["skater"], run.countersAtStart["skater"]).value("jumps", 0)},
        {"lateral", {{"min", run.xMin}, {"max", run.xMax}}},
        {"vehiclesSpawned", now["vehicles"].get<long>() - run.countersAtStart["vehicles"].get<long>()},
        {"vehicles", vehicles},
        {"laneVehicles", lanes},
        {"ended", run.endFrame >= 0 ? "game over" : "unfinished"},
    };
    return doc;
}

nlohmann::json SessionObserver::RecordedTrace(const SkaterReplay& replay) {
    nlohmann::json trace = nlohmann::json::array();
    const RigidBodyRecordingStream* stream = replay.skaterRecorder.get();
    if (stream == nullptr) return trace;
    const std::vector<float> times = stream->GetLocalTimestamps();
    // Playback reaches the last frame of each span but never applies it (the rider is off the
    // board from then on), so those samples are left out.
    std::vector<bool> last(stream->frames.size(), false);
    std::size_t end = 0;
    for (std::size_t k = 0; k + 1 < stream->startStopFrames.size(); k += 2) {
        end += static_cast<std::size_t>(stream->startStopFrames[k + 1] - stream->startStopFrames[k]);
        if (end >= 1 && end - 1 < last.size()) last[end - 1] = true;
    }
    for (std::size_t i = 0; i < times.size() && i < stream->frames.size(); ++i) {
        if (last[i]) continue;
        const glm::vec3 p = stream->FrameAt(i).position;
        trace.push_back({static_cast<long>(i), times[i], p.x, p.y, p.z});
    }
    return trace;
}

void SessionObserver::CloseRun() {
    nlohmann::json doc = RunDocument(run_);
    if (!run_.then.empty()) doc["then"] = run_.then;
    // The replay manager still holds this run's replay until the next level sets one up.
    if (SkaterReplay* replay = SkaterReplayManager::currentReplay()) {
        if (auto bytes = replay->SaveDataToMemory()) doc["replay"] = Base64(*bytes);
        doc["trace"] = run_.mode == "watching" ? run_.trace : RecordedTrace(*replay);
        doc["replayDistance"] = replay->distance;
        doc["replayTrafficSeeds"] = replay->trafficSeeds;
    }
    nlohmann::json runs = SessionReport::Document().value("runs", nlohmann::json::array());
    runs.push_back(std::move(doc));
    SessionReport::Set("", "runs", runs);
    awaitingNext_ = run_.endFrame >= 0 && run_.then.empty();
    hasRun_ = false;
    // The chain record is per run.
    SessionReport::Set("tricks", "bestChain", 0);
}

void SessionObserver::Finish(long frames) {
    if (hasRun_) CloseRun();
    SessionReport::Set("session", "frames", frames);
    SessionReport::Set("", "profile", Profile());
    SessionReport::Set("frameTime", "medianMs", Percentile(frameTimes_, 0.5) * 1000.0);
    SessionReport::Set("frameTime", "p99Ms", Percentile(frameTimes_, 0.99) * 1000.0);
    nlohmann::json census = nlohmann::json::object();
    for (const auto& [name, count] : engine::ComponentCensus::ByTypeName())
        if (engine::TypeRegistry::FindComponent(name) != nullptr) census[name] = count;
    SessionReport::Set("", "components", census);
    SessionReport::Set("", "stateHash", StateHash::Compute());
    if (hashEvery_ > 0) texts_.Report();
}
