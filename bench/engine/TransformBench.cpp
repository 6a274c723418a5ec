// The cost of the transform hierarchy as a rig uses it: a change high in a chain makes every
// world pose below it stale, and the next read recomputes them from the top.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

constexpr int kDepth = 12;  // root, hips, spine, ... down to a foot

engine::Transform* Chain(engine::Transform*& leaf) {
    engine::GameObject* root = engine::GameObject::Create("Root");
    engine::Transform* parent = &root->transform();
    for (int i = 1; i < kDepth; ++i) {
        engine::Transform& t = engine::GameObject::Create("Bone")->transform();
        t.SetParent(parent, false);
        t.SetLocalPosition({0.0f, -0.1f, 0.02f});
        t.SetLocalRotation(glm::quat(glm::vec3(0.1f, 0.05f * static_cast<float>(i), 0.0f)));
        parent = &t;
    }
    leaf = parent;
    return &root->transform();
}

// The root moves every time (the skater's step) and the foot's world pose is read.
void BM_TurnRootReadLeaf(benchmark::State& state) {
    engine::Engine engine;
    engine::Transform* leaf = nullptr;
    engine::Transform* root = Chain(leaf);
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.01f;
        root->SetPositionAndRotation({0.0f, 0.0f, angle}, glm::quat(glm::vec3(0.0f, angle, 0.0f)));
        benchmark::DoNotOptimize(leaf->position());
        benchmark::DoNotOptimize(leaf->rotation());
    }
}
BENCHMARK(BM_TurnRootReadLeaf);

// Every bone of the chain is posed in turn, each followed by a read below it (as the animator's
// pose and the leg solver do).
void BM_PoseChainBoneByBone(benchmark::State& state) {
    engine::Engine engine;
    engine::Transform* leaf = nullptr;
    engine::Transform* root = Chain(leaf);
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.01f;
        for (engine::Transform* t = leaf; t != root; t = t->parent()) {
            t->SetLocalRotation(glm::quat(glm::vec3(angle, 0.0f, 0.0f)));
            benchmark::DoNotOptimize(leaf->position());
        }
    }
}
BENCHMARK(BM_PoseChainBoneByBone);

} // namespace
