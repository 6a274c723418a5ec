// 200 sequential small fetches through a download cache from a pinned HTTPS
// server on loopback: cold (every fetch downloads and stores), warm (every fetch
// is a fresh hit) and stale (every fetch is revalidated with a 304).
#include "core/Global.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "online/BriskoHttp.h"
#include "online/BriskoHttpCert.h"
#include "online/DownloadCache.h"
#include "online/OnlineEnvironment.h"
#include "online/tests/TestHttpServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr int kFetches = 200;

// Set by the benchmark and read by the server's handler, which may run on another thread, hence
// atomic.
std::atomic<bool> notModified{false};

// The server starts at the first call and is then shared by the three benchmarks. The handler
// ignores the request, so each path gets the same answer.
TestHttpServer& Server()
{
    static TestHttpServer server(
        [](const TestRequest&) {
            if (notModified) {
                return TestReply{304, "Not Modified", {{"Cache-Control", "max-age=0, public"}}, ""};
            }
            // An hour of freshness outlasts a warm pass but not the two-hour jump of the stale
            // one. The ETag gives the cache something to revalidate with.
            return TestReply{200, "OK",
                             {{"Content-Type", "application/octet-stream"}, {"Cache-Control", "max-age=3600"},
                              {"ETag", "\"v\""}},
                             std::string(512, 'x')};
        },
        TestHttpServer::Fixture("leaf"));
    return server;
}

void Setup()
{
    // The library may call a benchmark function several times while it looks for an iteration
    // count, so the set-up runs once and its engine lives until the process ends.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    static engine::Engine engine;
    engine::GameObject::Create("Global")->AddComponent<Global>();
    engine.Step(1.0 / 60);
    auto& env = OnlineEnvironment::Get();
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    env.filesDir = std::filesystem::temp_directory_path() / "zs-online-bench";
    std::ifstream in(std::string(ZS_FIXTURES_DIR) + "/online/root.pem");
    std::ostringstream pem;
    pem << in.rdbuf();
    (void)BriskoHttpCert::SetTrusted(pem.str());
}

// One fetch at a time: the next starts after the callback of the last. The callback writes to a
// local by reference, so the loop must not be left before it has run.
void FetchAll(DownloadCache& cache)
{
    for (int i = 0; i < kFetches; ++i) {
        bool done = false;
        cache.FetchBytes("f" + std::to_string(i), Server().Url("/f" + std::to_string(i)),
                         [&](std::optional<DownloadCache::Bytes> b) {
                             benchmark::DoNotOptimize(b);
                             done = true;
                         });
        // Stepping the engine lets it deliver the callback. If that came during FetchBytes
        // already, the loop is skipped and no sleep is timed. An empty result ends the wait just
        // as bytes do.
        while (!done) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            engine::Engine::Current().Step(1.0 / 60);
        }
    }
}

void Run(benchmark::State& state, bool warm, bool stale)
{
    Setup();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied before the cache is made, so nothing stored by the last iteration is found.
        std::filesystem::remove_all(OnlineEnvironment::Get().filesDir);
        auto cache = std::make_unique<DownloadCache>("bench", false, -1, false);
        notModified = false;
        if (warm || stale) {
            FetchAll(*cache);
        }
        if (stale) {
            // The clock moves after the first pass has stored its entries: two hours later, their
            // 3600 seconds have run out.
            OnlineEnvironment::Get().utcNow = [] {
                return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + std::chrono::hours(2);
            };
            notModified = true;
        }
        state.ResumeTiming();
        FetchAll(*cache);
        state.PauseTiming();
        // Without this the next iteration would fill its cache with the clock still two hours
        // ahead.
        OnlineEnvironment::Get().utcNow = nullptr;
        state.ResumeTiming();
    }
    // Fetches over the timed seconds: 5 iterations in 2 s give 5 * 200 / 2 = 500.
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFetches, benchmark::Counter::kIsRate);
}

void BM_CacheCold(benchmark::State& state) { Run(state, false, false); }
void BM_CacheWarm(benchmark::State& state) { Run(state, true, false); }
void BM_CacheRevalidate(benchmark::State& state) { Run(state, false, true); }

BENCHMARK(BM_CacheCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheRevalidate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
