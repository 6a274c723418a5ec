// Section baking over the authored content, headless, per section over every section template:
// generated and baked cold (empty store), taken from the cache file (the theme's file read,
// then each copy's bake objects made), and taken from the open cache's store (a later copy of
// a template in the same run); and the draw calls of one frame of the street with nothing baked and with the
// sections and props baked, from the null renderer's counters. The timed parts are measured by
// hand (set-up and clean-up between them are not counted).
#include "world/SectionBaker.h"
#include "world/ThemeInfo.h"
#include "world/ThemeInfoSet.h"
#include "world/VertexBakeConfig.h"
#include "world/WorldBuilder.h"
#include "world/WorldSection.h"
#include "world/baking/ContentStreet.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Resources.h"
#include "online/OnlineEnvironment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The bakes' cache files go to a folder of this process, removed at its end.
struct BenchCacheFolder {
    BenchCacheFolder() : previous(OnlineEnvironment::Get().cacheDir) {
        fs::remove_all(folder);
        OnlineEnvironment::Get().cacheDir = folder;
    }
    ~BenchCacheFolder() {
        OnlineEnvironment::Get().cacheDir = previous;
        fs::remove_all(folder);
    }
    fs::path folder = fs::temp_directory_path() / ("zs-bench-bakes-" + std::to_string(::getpid()));
    fs::path previous;
};
const BenchCacheFolder cacheFolder;

/// The shipped content, wherever the bench is run from, and its first theme.
void UseFirstTheme() {
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    auto set = engine::Resources::Load<ThemeInfoSet>("Zorbi/ThemeSet");
    ThemeInfo::SetCurrent(set && !set->data.empty() ? set->data[0] : nullptr, 0);
}

/// The shipped configuration's groups; with `version`, cached on disk as the shipped one is.
std::shared_ptr<VertexBakeConfig> Config(const std::string& version = "") {
    auto config = std::make_shared<VertexBakeConfig>();
    config->SetName("BenchBake");
    config->cacheVersion = version;
    config->bakeGroups = engine::Resources::Load<VertexBakeConfig>("Zorbi/Baking/SectionBake")->bakeGroups;
    config->OnEnable();
    return config;
}

/// A street builder whose pools are made, without a street of its own.
WorldBuilder& Builder() {
    engine::GameObject* holder = engine::GameObject::Create("WorldBuilder");
    return *holder->AddComponent<WorldBuilder>();
}

/// A new copy of every section template, set up without baking (no builder while they are made).
std::vector<WorldSection*> UnbakedSections(WorldBuilder& builder) {
    WorldBuilder::instance = nullptr;
    std::vector<WorldSection*> sections;
    for (engine::GameObject* t : engine::Resources::LoadAllTemplates("Zorbi/Sections"))
        if (auto* section = engine::Instantiate(*t)->GetComponent<WorldSection>()) sections.push_back(section);
    WorldBuilder::instance = &builder;
    for (WorldSection* section : sections) section->GenerateRuleProps();
    return sections;
}

void DestroyAll(engine::Engine& engine, const std::vector<WorldSection*>& sections) {
    for (WorldSection* section : sections) engine::Destroy(&section->gameObject());
    engine.Step(1.0 / 60.0);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// Cold, per section: a copy of every section template meets an empty store, so each generates
/// its rule props and bakes everything.
void BM_SectionBakeCold(benchmark::State& state) {
    engine::Engine engine;
    UseFirstTheme();
    WorldBuilder& builder = Builder();
    std::size_t count = 0;
    for (auto _ : state) {
        builder.bakeConfig = Config();
        builder.bakeConfig->Load(ThemeInfo::current()->name());
        const std::vector<WorldSection*> sections = UnbakedSections(builder);
        count = sections.size();
        const auto begin = std::chrono::steady_clock::now();
        for (WorldSection* section : sections) SectionBaker::BakeLighting(*section, false);
        state.SetIterationTime(Seconds(begin) / static_cast<double>(count));
        DestroyAll(engine, sections);
    }
    state.counters["sections"] = static_cast<double>(count);
    WorldBuilder::instance = nullptr;
}

/// From the cache, per section: a new configuration (a new launch) reads the theme's file, which
/// holds the bakes of every section, and a copy of each template takes its bakes instead of
/// baking. The file's read is shared among the sections, as it is in the game.
void BM_SectionBakeFromCache(benchmark::State& state) {
    engine::Engine engine;
    UseFirstTheme();
    WorldBuilder& builder = Builder();
    builder.bakeConfig = Config("1");
    builder.bakeConfig->Load(ThemeInfo::current()->name());
    std::vector<WorldSection*> sections = UnbakedSections(builder);
    for (WorldSection* section : sections) SectionBaker::BakeLighting(*section, false);
    builder.bakeConfig->Save();
    DestroyAll(engine, sections);
    double fileRead = 0;  // the theme file's read, once a launch
    for (auto _ : state) {
        builder.bakeConfig = Config("1");
        sections = UnbakedSections(builder);
        const auto begin = std::chrono::steady_clock::now();
        builder.bakeConfig->Load(ThemeInfo::current()->name());
        fileRead += Seconds(begin);
        for (WorldSection* section : sections) SectionBaker::BakeLighting(*section, false);
        state.SetIterationTime(Seconds(begin) / static_cast<double>(sections.size()));
        DestroyAll(engine, sections);
    }
    state.counters["sections"] = static_cast<double>(sections.size());
    state.counters["fileReadUs"] = fileRead * 1e6 / static_cast<double>(state.iterations());
    WorldBuilder::instance = nullptr;
}

/// From the open cache, per section: every later copy of a template in the same run (the
/// sections pool's copies) finds its bakes in the store the first copy filled.
void BM_SectionBakeFromMemory(benchmark::State& state) {
    engine::Engine engine;
    UseFirstTheme();
    WorldBuilder& builder = Builder();
    builder.bakeConfig = Config();
    builder.bakeConfig->Load(ThemeInfo::current()->name());
    std::vector<WorldSection*> sections = UnbakedSections(builder);
    for (WorldSection* section : sections) SectionBaker::BakeLighting(*section, false);
    DestroyAll(engine, sections);
    for (auto _ : state) {
        sections = UnbakedSections(builder);
        const auto begin = std::chrono::steady_clock::now();
        for (WorldSection* section : sections) SectionBaker::BakeLighting(*section, false);
        state.SetIterationTime(Seconds(begin) / static_cast<double>(sections.size()));
        DestroyAll(engine, sections);
    }
    state.counters["sections"] = static_cast<double>(sections.size());
    WorldBuilder::instance = nullptr;
}
BENCHMARK(BM_SectionBakeCold)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectionBakeFromCache)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectionBakeFromMemory)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

/// One street of sections ahead of a camera at the start; arg 1 bakes its sections and props.
void BM_StreetDrawCalls(benchmark::State& state) {
    engine::Engine engine;
    UseFirstTheme();
    baking::testing::ContentStreet street(engine, state.range(0) != 0);
    street.Step(5);
    for (auto _ : state) street.Step(1);
    state.counters["drawCalls"] = street.lastFrame().drawCalls;
    state.counters["visibleRenderers"] = street.lastFrame().visibleRenderers;
}
BENCHMARK(BM_StreetDrawCalls)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
