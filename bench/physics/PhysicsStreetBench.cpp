// A street-sized scene: 300 static colliders, 40 rigid bodies and one character
// capsule, stepped at 1/30 s with 60 character moves and 600 raycasts per second
// of game time. One iteration is two 1/60 s frames (one physics step).
#include <benchmark/benchmark.h>

#include "engine/physics/PhysicsTestWorld.h"

namespace {

using engine::test::PhysicsTestWorld;

void BM_StreetFrame(benchmark::State& state) {
    PhysicsTestWorld t;
    t.Ground();
    const int environment = t.Layer("Environment");
    // Buildings, kerbs, posts and benches on both sides of a 300 m street.
    for (int i = 0; i < 299; ++i) {
        const float z = static_cast<float>(i);
        const float side = (i % 2 == 0) ? -6.0f : 6.0f;
        const glm::vec3 size = (i % 3 == 0) ? glm::vec3(4, 8, 3) : glm::vec3(0.5f, 1.2f, 0.5f);
        t.StaticBox({side + static_cast<float>(i % 5) * 0.3f, size.y * 0.5f, z}, size, environment);
    }
    std::vector<engine::BodyId> bodies;
    for (int i = 0; i < 40; ++i) {
        auto [b, c] = t.DynamicBox({static_cast<float>(i % 8) - 4.0f, 0.5f + 1.1f * static_cast<float>(i / 8),
                                    20.0f + static_cast<float>(i % 5) * 6.0f},
                                   {0.8f, 0.8f, 0.8f}, t.Layer("Debris"));
        bodies.push_back(b);
        (void)c;
    }
    engine::CharacterSettings cs;
    cs.center = {0, 1, 0};
    cs.layer = t.Layer("Skater");
    const engine::CharacterId skater = t.world.CreateCharacter(cs, {0, 0.1f, 0});
    glm::vec3 position(0, 0.1f, 0);
    const std::uint32_t mask = ~0u;
    int frame = 0;
    for (auto _ : state) {
        for (int f = 0; f < 2; ++f, ++frame) {
            // Skater runs up and down the street at 15 m/s, weaving.
            const float dir = ((frame / 1000) % 2 == 0) ? 1.0f : -1.0f;
            const glm::vec3 move(0.05f * std::sin(static_cast<float>(frame) * 0.05f), -0.02f, dir * 0.25f);
            position = t.world.MoveCharacter(skater, position, glm::quat(1, 0, 0, 0), move).position;
            for (int r = 0; r < 10; ++r) {
                const glm::vec3 origin = position + glm::vec3(static_cast<float>(r) * 0.2f - 1.0f, 1.0f, 0.5f);
                benchmark::DoNotOptimize(t.world.Raycast(origin, {0, -1, 0}, 6.0f, mask,
                                                         engine::QueryTriggerInteraction::Ignore));
            }
        }
        t.world.Step(1.0f / 30.0f);
        if (frame % 240 == 0) t.world.AddForce(bodies[static_cast<std::size_t>(frame / 240) % bodies.size()],
                                               {0, 300, 200}, engine::ForceMode::Impulse);
    }
    state.SetItemsProcessed(state.iterations() * 2);  // frames; time per frame = 1 / items_per_second
}
BENCHMARK(BM_StreetFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
