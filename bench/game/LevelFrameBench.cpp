// Frames of the level as the player plays it, headless, on the real content. Everything the game
// updates in a frame is in them (skater, street builder, traffic, cameras, sound, screens, the
// null renderer's scene walk).
//
// BM_LevelFrame: every iteration is one 1/60 s frame with the skater rolling down the street; he
// cannot crash, so the run never ends.
// BM_PlayedSession: a scripted session of steering and jumps, as a player rides, with crashes on;
// one iteration per frame of a fixed session, and the median and 99th percentile of the frames
// ridden before any crash as counters.

#include "LevelStart.h"
#include "engine/input/InputScript.h"
#include "engine/time/Time.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

void BM_LevelFrame(benchmark::State& state) {
    LevelStart level;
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

constexpr int kSessionFrames = 1800;

/// Thirty seconds of riding from frame `start`: a lean to one side and back every second and a
/// half, alternating, and a jump every two and a half seconds.
std::string RideScript(int start) {
    std::string s;
    for (int t = 30; t < kSessionFrames; t += 90) {
        const char* key = (t / 90) % 2 == 0 ? "right" : "left";
        s += "frame " + std::to_string(start + t) + " key down " + key + "\n";
        s += "frame " + std::to_string(start + t + 24) + " key up " + key + "\n";
    }
    for (int t = 75; t < kSessionFrames; t += 150)
        s += "frame " + std::to_string(start + t) + " key tap space\n";
    return s;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void BM_PlayedSession(benchmark::State& state) {
    LevelStart level;
    if (!level.error().empty()) {
        state.SkipWithError(level.error().c_str());
        return;
    }
    level.input().AddSource(std::make_unique<engine::InputScript>(
        engine::InputScript::Parse(RideScript(engine::Time::frameCount()))));
    const float startZ = Skater::Instance->transform().position().z;
    float metres = 0.0f;
    std::vector<double> ridden;
    ridden.reserve(kSessionFrames);
    bool crashed = false;
    for (auto _ : state) {
        // After a crash the run ends and the skater may be gone: only frames before it count.
        const SkateController* controller = Skater::Instance ? Skater::Instance->movement.get() : nullptr;
        crashed = crashed || controller == nullptr || controller->isCrashed();
        const bool riding = !crashed;
        const auto before = std::chrono::steady_clock::now();
        level.engine().Step(LevelStart::kFrame);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - before;
        if (riding) {
            ridden.push_back(took.count());
            metres = Skater::Instance->transform().position().z - startZ;
        }
    }
    state.counters["ridden_frames"] = static_cast<double>(ridden.size());
    state.counters["median_us"] = Percentile(ridden, 0.5);
    state.counters["p99_us"] = Percentile(ridden, 0.99);
    state.counters["metres"] = metres;
}
BENCHMARK(BM_PlayedSession)->Unit(benchmark::kMicrosecond)->Iterations(kSessionFrames);

} // namespace
