// Frames of the level as the player plays it, headless, on the real content. Everything the game
// updates in a frame is in them (skater, street builder, traffic, cameras, sound, screens, the
// null renderer's scene walk).
//
// BM_LevelFrame: every iteration is one 1/60 s frame with the skater rolling down the street; he
// cannot crash, so the run never ends.
// BM_PlayedSession: the ride of the real first run, with crashes on: one iteration per frame of a
// fixed session, and the median and 99th percentile of the frames ridden in play as counters.

#include "LevelStart.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "screens/ReviveScreen.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"
#include "ui/UIScreenManager.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

/// Frames of the played session: about the real first run's time in play (a hundred seconds),
/// its crash and revive, and the game over after the second crash.
constexpr int kSessionFrames = 6600;

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

/// Takes the revive offer once it shows, as a player who watches its video: the video's key pays
/// the revive and the run goes on from the last respawn marker. Returns whether it did.
bool TakeRevive() {
    GameManager* manager = GameManager::instance;
    if (manager == nullptr || manager->currentState != GameManager::LevelState::Revive) return false;
    ReviveScreen* offer = manager->screens ? manager->screens->Get<ReviveScreen>() : nullptr;
    if (offer == nullptr || !offer->gameObject().activeInHierarchy()) return false;
    offer->OnAdShowResult("Key", 1);
    return true;
}

// The ride of the real first run (the scenario's seed 10), with the lesson already seen: the
// rider holds his line down the middle of the street until something stops him, takes the revive
// once, and rides on until the second crash ends the run. Only frames in play before that count.
void BM_PlayedSession(benchmark::State& state) {
    LevelStart level({.lessonSeen = true});
    if (!level.error().empty()) {
        state.SkipWithError(level.error().c_str());
        return;
    }
    std::vector<double> ridden;
    ridden.reserve(kSessionFrames);
    bool revived = false;
    for (auto _ : state) {
        const GameManager* manager = GameManager::instance;
        const SkateController* controller = Skater::Instance ? Skater::Instance->movement.get() : nullptr;
        const bool riding = manager != nullptr && manager->currentState == GameManager::LevelState::Play &&
                            controller != nullptr && !controller->isCrashed();
        const auto before = std::chrono::steady_clock::now();
        level.engine().Step(LevelStart::kFrame);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - before;
        if (riding) ridden.push_back(took.count());
        if (!revived) revived = TakeRevive();
    }
    state.counters["ridden_frames"] = static_cast<double>(ridden.size());
    state.counters["median_us"] = Percentile(ridden, 0.5);
    state.counters["p99_us"] = Percentile(ridden, 0.99);
    state.counters["metres"] = GameData::travelledDistance;
    state.counters["revived"] = revived ? 1.0 : 0.0;
}
// First: a level started before in the same process leaves the game's statics (the profile's
// best run among them) changed, and the ride would differ.
BENCHMARK(BM_PlayedSession)->Unit(benchmark::kMicrosecond)->Iterations(kSessionFrames);

void BM_LevelFrame(benchmark::State& state) {
    // Without the lesson, which would hold him still at its first prompt.
    LevelStart level({.lessonSeen = true});
    if (!level.error().empty()) {
        state.SkipWithError(level.error().c_str());
        return;
    }
    level.controller()->isGodMode = true;
    level.engine().Step(LevelStart::kFrame);
    const float startZ = Skater::Instance->transform().position().z;
    for (auto _ : state)
        level.engine().Step(LevelStart::kFrame);
    // How far the run went: a skater stuck at the start would make the figure meaningless.
    state.counters["metres"] = Skater::Instance->transform().position().z - startZ;
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
