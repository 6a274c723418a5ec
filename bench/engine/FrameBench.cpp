// The cost of a frame's object work: per-frame components and routines, 10,000 of each.

#include <benchmark/benchmark.h>

#include "engine/core/Cloneable.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/routines/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace {

constexpr int kCount = 10000;
constexpr double kFrame = 1.0 / 60.0;

class Spin : public engine::Cloneable<Spin> {
public:
    float angle = 0;

protected:
    void Update() override { angle += 1.0f; }
};

class Idle : public engine::Cloneable<Idle> {};

engine::Routine Forever(int* resumes) {
    while (true) {
        ++*resumes;
        co_await engine::NextFrame();
    }
}

engine::Routine Once() { co_await engine::NextFrame(); }

// One frame of 10,000 objects, each with one component that has an Update.
void BM_Frame10kUpdateComponents(benchmark::State& state) {
    engine::Engine engine;
    engine::Time::SetFixedDeltaTime(1.0f);  // no fixed steps: only the per-frame calls are timed
    for (int i = 0; i < kCount; ++i) engine::GameObject::Create("O")->AddComponent<Spin>();
    engine.Step(kFrame);  // Start and the first Update
    for (auto _ : state) engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Frame10kUpdateComponents)->Unit(benchmark::kMicrosecond);

// The same objects with components that have no per-frame step: the frame's fixed cost.
void BM_Frame10kIdleComponents(benchmark::State& state) {
    engine::Engine engine;
    engine::Time::SetFixedDeltaTime(1.0f);
    for (int i = 0; i < kCount; ++i) engine::GameObject::Create("O")->AddComponent<Idle>();
    engine.Step(kFrame);
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
}
BENCHMARK(BM_Frame10kIdleComponents)->Unit(benchmark::kMicrosecond);

// Starting 10,000 routines (each runs to its first wait) and the frame that resumes and ends them.
void BM_StartAndResume10kRoutines(benchmark::State& state) {
    engine::Engine engine;
    engine::Time::SetFixedDeltaTime(1.0f);
    std::vector<Idle*> hosts;
    for (int i = 0; i < 100; ++i) hosts.push_back(engine::GameObject::Create("Host")->AddComponent<Idle>());
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) hosts[i % hosts.size()]->StartRoutine(Once());
        engine.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StartAndResume10kRoutines)->Unit(benchmark::kMicrosecond);

// One frame that resumes 10,000 long-running routines.
void BM_Resume10kRoutines(benchmark::State& state) {
    engine::Engine engine;
    engine::Time::SetFixedDeltaTime(1.0f);
    int resumes = 0;
    auto* host = engine::GameObject::Create("Host")->AddComponent<Idle>();
    for (int i = 0; i < kCount; ++i) host->StartRoutine(Forever(&resumes));
    for (auto _ : state) engine.Step(kFrame);
    benchmark::DoNotOptimize(resumes);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

} // namespace
