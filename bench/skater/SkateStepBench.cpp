// One skater on a street section, stepped as the game steps it: a frame of 1/60 s runs one skate
// step (ground rays, capsule move, capsule scan, animator) and every other frame a physics step.

#include <cmath>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "skater/SkaterTestWorld.h"

namespace {

/// A street section: 4 km of road tiles with kerbs and a row of parked boxes on each side.
void Street() {
    skatertest::FlatStreet(-20.0f, 4000.0f);
    for (float z = 0.0f; z < 4000.0f; z += 40.0f) {
        skatertest::StaticBox({-9.0f, 0.1f, z + 20.0f}, {2, 0.2f, 40}, "Environment");
        skatertest::StaticBox({9.0f, 0.1f, z + 20.0f}, {2, 0.2f, 40}, "Environment");
        skatertest::StaticBox({-12.0f, 1.0f, z + 10.0f}, {2, 2, 4}, "Environment");
        skatertest::StaticBox({12.0f, 1.0f, z + 30.0f}, {2, 2, 4}, "Environment");
    }
}

/// `state.range(0)`: 1 rides; 0 holds the skater still (the frame without the skate step); 2 rides
/// with the capsule switched off (the skate step without the character controller's move).
void BM_SkateStep(benchmark::State& state) {
    engine::Engine engine;
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
    Street();
    skatertest::TestSkater s(skatertest::ShippedTuning());
    s.Start();
    s.controller->EnableAnimation(true);
    for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60.0);
    s.controller->EnableMovement(state.range(0) != 0);
    if (state.range(0) == 2) s.capsule->SetEnabled(false);
    int frame = 0;
    const auto steps = s.controller->stepCount();
    for (auto _ : state) {
        // A gentle weave across the lane, never far enough to skid.
        s.input->turn = 0.6f * std::sin(static_cast<float>(frame++) * 0.05f);
        engine.Step(1.0 / 60.0);
        const glm::vec3 p = s.root->transform().position();
        if (p.z > 3800.0f) s.root->transform().SetPosition({p.x, p.y, 0.0f});
    }
    // One skate step per frame: the time per iteration is the time per step.
    state.counters["steps_per_frame"] =
        static_cast<double>(s.controller->stepCount() - steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SkateStep)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
