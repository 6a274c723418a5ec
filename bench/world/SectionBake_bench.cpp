// Section baking over the authored content, headless: a street section template baked cold
// (empty store) and taken from the store, per section; and the draw calls of one frame of the
// street with and without baking, from the null renderer's counters.
#include "world/SectionBaker.h"
#include "world/ThemeInfo.h"
#include "world/ThemeInfoSet.h"
#include "world/VertexBakeConfig.h"
#include "world/WorldBuilder.h"
#include "world/WorldSection.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/Resources.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr const char* kSection = "Zorbi/Sections/Road_Crossing";

void UseFirstTheme() {
    auto set = engine::Resources::Load<ThemeInfoSet>("Zorbi/ThemeSet");
    ThemeInfo::SetCurrent(set && !set->data.empty() ? set->data[0] : nullptr, 0);
}

/// The shipped configuration's groups without its disk cache, so every run starts empty.
std::shared_ptr<VertexBakeConfig> FreshConfig() {
    auto config = std::make_shared<VertexBakeConfig>();
    config->SetName("BenchBake");
    config->bakeGroups = engine::Resources::Load<VertexBakeConfig>("Zorbi/Baking/SectionBake")->bakeGroups;
    config->OnEnable();
    config->Load("Bench");
    return config;
}

WorldSection& NewSection() {
    engine::GameObject* object = engine::Instantiate(*engine::Resources::LoadTemplate(kSection));
    return *object->GetComponent<WorldSection>();
}

void BakeSections(benchmark::State& state, bool cached) {
    engine::Engine engine;
    UseFirstTheme();
    WorldBuilder* builder = engine::GameObject::Create("WorldBuilder")->AddComponent<WorldBuilder>();
    WorldBuilder::instance = builder;
    builder->bakeConfig = FreshConfig();
    if (cached) SectionBaker::BakeLighting(NewSection(), false);
    for (auto _ : state) {
        state.PauseTiming();
        if (!cached) builder->bakeConfig = FreshConfig();
        WorldSection& section = NewSection();
        section.lightingBaked = false;
        state.ResumeTiming();
        SectionBaker::BakeLighting(section, false);
        state.PauseTiming();
        engine::Destroy(&section.gameObject());
        engine.Step(1.0 / 60.0);
        state.ResumeTiming();
    }
    WorldBuilder::instance = nullptr;
}

void BM_SectionBakeCold(benchmark::State& state) { BakeSections(state, false); }
void BM_SectionBakeFromStore(benchmark::State& state) { BakeSections(state, true); }
BENCHMARK(BM_SectionBakeCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectionBakeFromStore)->Unit(benchmark::kMicrosecond);

/// One street of sections ahead of a camera at the start; arg 1 bakes them.
void BM_StreetDrawCalls(benchmark::State& state) {
    const bool bake = state.range(0) != 0;
    engine::Engine engine;
    auto device = engine::RenderDevice::Create(true);
    UseFirstTheme();
    WorldBuilder::GetRNGSeed = [] {
        WorldBuilder::rngSeed = 20261227;
        WorldBuilder::axiom = "Level";
    };
    engine::GameObject* start = engine::Instantiate(*engine::Resources::LoadTemplate("Zorbi/Street/StartSection"));
    start->SetName("StartSection");
    WorldBuilder* builder = engine::GameObject::Create("WorldBuilder")->AddComponent<WorldBuilder>();
    if (bake) builder->bakeConfig = FreshConfig();
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    camera->transform().SetPosition({0, 3, -5});
    camera->farClipPlane = 400;
    engine.Step(1.0 / 60.0);
    builder->StartBuild(&camera->transform());
    for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60.0);
    for (auto _ : state) engine.Step(1.0 / 60.0);
    state.counters["drawCalls"] = device->lastFrame().drawCalls;
    state.counters["visibleRenderers"] = device->lastFrame().visibleRenderers;
    builder->CleanUpScene();
    WorldBuilder::GetRNGSeed = nullptr;
}
BENCHMARK(BM_StreetDrawCalls)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
