// Taking and releasing a warmed pool's instances: the per-prop cost of dressing a street section.

#include <benchmark/benchmark.h>

#include "core/ObjectPool.h"
#include "core/PoolPrewarmData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

void BM_TakeAndReleaseWarmedInstance(benchmark::State& state) {
    engine::Engine engine;
    std::vector<engine::Ref<engine::GameObject>> templates;
    for (int i = 0; i < 40; ++i) {
        // Forty templates with distinct names, so the request for one of them is made against a
        // pool of some size.
        templates.emplace_back(engine::GameObject::Create("Prop" + std::to_string(i), engine.scenes().templateScene()));
    }
    auto* pool = engine::GameObject::Create("Prop_Pool")->AddComponent<ObjectPool>();
    if (!pool->Init(templates, false)) state.SkipWithError("init failed");
    const std::string name = "Prop17";
    // Done before the loop, so the timing covers reuse rather than the making of instances.
    PoolPrewarmData::Warm(*pool, name, 8);
    for (auto _ : state) {
        // Each iteration gives back the instance it took, so no more than one is out at a time and
        // the pool doesn't drain.
        engine::GameObject* instance = pool->GetObject(name);
        instance->SetActive(true);
        benchmark::DoNotOptimize(pool->ReleaseObject(*instance));
    }
}
BENCHMARK(BM_TakeAndReleaseWarmedInstance);

} // namespace
