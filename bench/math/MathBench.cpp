// Per-call cost of the math helpers the street and the skater call every frame,
// and the thread pool's cost per queued item.
#include "engine/math/AnimationCurve.h"
#include "engine/math/Crc32.h"
#include "engine/math/Mathf.h"
#include "engine/math/Noise.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/threads/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <atomic>

using namespace engine;

// The result goes back in as the next input, so each call works on the state the last one left.
static void BM_SmoothDamp(benchmark::State& state) {
    float value = 0.0f, velocity = 0.0f, target = 10.0f;
    for (auto _ : state) {
        value = Mathf::SmoothDamp(value, target, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        if (value > 9.99f) target = -target;
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_SmoothDamp);

static void BM_PerlinNoise(benchmark::State& state) {
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Mathf::PerlinNoise(x, 0.0f));
        // The sample point moves on by 0.013, so it crosses one unit of the noise in about 77
        // calls.
        x += 0.013f;
    }
}
BENCHMARK(BM_PerlinNoise);

static void BM_LookRotation(benchmark::State& state) {
    glm::vec3 forward{0.3f, 0.1f, 1.0f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Quat::LookRotation(forward, Vec::Up));
        // The small drift gives each call a new direction. The vector is not of unit length: it
        // starts at about 1.05.
        forward.x += 1e-4f;
    }
}
BENCHMARK(BM_LookRotation);

static void BM_CurveEvaluate(benchmark::State& state) {
    AnimationCurve curve;
    // Eight keys spread evenly from 0 to 1, with the values 0, 1, 2, 0, 1, 2, 0, 1.
    for (int i = 0; i < 8; ++i) (void)curve.AddKey(static_cast<float>(i) / 7.0f, static_cast<float>(i % 3));
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        // A sweep takes about 323 steps and ends just past the last key, at about 1.001, before it
        // starts again at 0.
        t = t > 1.0f ? 0.0f : t + 0.0031f;
    }
}
BENCHMARK(BM_CurveEvaluate);

static void BM_Crc32OfParameterName(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Crc32("IsGrounded"));
}
BENCHMARK(BM_Crc32OfParameterName);

static void BM_ThreadPoolItem(benchmark::State& state) {
    ThreadPool pool(4);
    std::atomic<int> done{0};
    for (auto _ : state) (void)pool.Queue([&done] { done.fetch_add(1, std::memory_order_relaxed); });
    // The queued items hold a reference to the counter, which is destroyed before the pool, so
    // they must finish here. The wait lies outside the timed loop.
    pool.WaitIdle();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThreadPoolItem)->UseRealTime();
