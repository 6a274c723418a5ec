// Street building over the authored content, headless: a target rides 10 km down the street at
// 0.5 m a frame while the builder adds sections ahead and recycles them behind. Reports the time
// per placed section (activation, prop spawning, recycling included) and the peak number of
// live objects (the level scene and the pool that survives loads).
#include "world/ThemeInfo.h"
#include "world/WorldBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr float kStreetMetres = 10000.0f;
constexpr float kMetresPerFrame = 0.5f;

// Counts the object itself and then its whole subtree by recursion, so a leaf gives 1 and a parent
// with two leaves gives 3.
size_t CountObjects(const engine::Transform& t) {
    size_t n = 1;
    for (size_t i = 0; i < t.childCount(); ++i) n += CountObjects(*t.GetChild(i));
    return n;
}

size_t LiveObjects() {
    const engine::SceneManager& scenes = engine::SceneManager::Get();
    size_t n = 0;
    auto add = [&](const engine::Scene& scene) {
        for (engine::GameObject* root : scene.GetRootGameObjects()) n += CountObjects(root->transform());
    };
    for (size_t i = 0; i < scenes.sceneCount(); ++i) add(scenes.GetSceneAt(i));
    add(scenes.dontDestroyOnLoadScene());
    return n;
}

void BM_BuildAndRecycle10km(benchmark::State& state) {
    ThemeInfo::SetCurrent(nullptr, 0);
    size_t peak = 0;
    int sections = 0;
    double buildMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine engine;
        // The hook sets the same seed and axiom in each iteration, so the runs stay comparable.
        WorldBuilder::GetRNGSeed = [] {
            WorldBuilder::rngSeed = 20261227;
            WorldBuilder::axiom = "Level";
        };
        int added = 0;
        // The listener holds a reference to the local `added`, so it has to be removed before the
        // iteration ends.
        const int listener = WorldBuilder::onWorldSectionAdded.Add([&](WorldSection*) { ++added; });
        engine::GameObject* start = engine::Instantiate(*engine::Resources::LoadTemplate("Zorbi/Street/StartSection"));
        start->SetName("StartSection");
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        // The steady clock keeps running while the benchmark's timer is paused, so the time spent
        // counting is summed here and subtracted from buildMs.
        double pausedMs = 0;

        WorldBuilder* builder = engine::GameObject::Create("WorldBuilder")->AddComponent<WorldBuilder>();
        engine::Transform& target = engine::GameObject::Create("Target")->transform();
        engine.Step(1.0 / 60.0);
        builder->StartBuild(&target);
        // 10000 m at 0.5 m a frame makes 20000 steps; 0.5 is exact in binary, so z gathers no
        // rounding error.
        for (float z = 0; z < kStreetMetres; z += kMetresPerFrame) {
            target.SetPosition({0.0f, 0.0f, z});
            engine.Step(1.0 / 60.0);
            // Counts on every 20th frame, that is every 10 m (z = 10 gives frame 20), so the peak
            // is the highest of 1000 samples a run, not of every frame.
            if (static_cast<int>(z / kMetresPerFrame) % 20 == 0) {
                state.PauseTiming();
                const auto countBegin = std::chrono::steady_clock::now();
                peak = std::max(peak, LiveObjects());
                pausedMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - countBegin).count();
                state.ResumeTiming();
            }
        }
        builder->CleanUpScene();

        state.PauseTiming();
        // The clean-up counts towards the build time, since the clock is read after CleanUpScene.
        buildMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() - pausedMs;
        WorldBuilder::onWorldSectionAdded.Remove(listener);
        WorldBuilder::GetRNGSeed = nullptr;
        sections += added;
        state.ResumeTiming();
    }
    // The total covers all iterations, so kAvgIterations divides it back to one run;
    // ms_per_section is already a ratio of two totals.
    state.counters["sections"] = benchmark::Counter(sections, benchmark::Counter::kAvgIterations);
    state.counters["ms_per_section"] = sections > 0 ? buildMs / sections : 0.0;
    state.counters["peak_live_objects"] = static_cast<double>(peak);
}
BENCHMARK(BM_BuildAndRecycle10km)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
