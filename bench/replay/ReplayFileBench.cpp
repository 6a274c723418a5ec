// Encode, compress and sign a synthetic five-minute run sampled ten times a second,
// and load it back: the skater's rigid body on the board for the whole run, the
// steering value per frame, and a five-second ragdoll of 14 limbs after a crash.
#include "replay/ReplayFunctions.h"
#include "replay/SkaterReplay.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int RUN_SECONDS = 300;
constexpr int FRAMES = RUN_SECONDS * 10;
constexpr int RAGDOLL_FRAMES = 50;
constexpr int LIMBS_PER_HALF = 7;

struct Run {
    std::vector<float> times;
    std::vector<glm::vec3> positions, velocities, angVels;
    std::vector<glm::quat> rotations;
    std::vector<float> steering;

    Run()
    {
        float t = 0.0f;
        for (int i = 0; i < FRAMES; ++i) {
            // A little jitter, as the sampling follows the display rate.
            t += 0.1f + 0.0167f * static_cast<float>((i * 37) % 3) / 3.0f;
            times.push_back(t);
            const float s = static_cast<float>(i) * 0.1f;
            positions.push_back({2.5f * std::sin(s * 0.3f), 0.2f * std::abs(std::sin(s * 1.7f)), 12.0f * s});
            velocities.push_back({0.75f * std::cos(s * 0.3f), 0.34f * std::cos(s * 1.7f), 12.0f + std::sin(s)});
            const float yaw = 0.3f * std::sin(s * 0.3f);
            rotations.push_back(glm::quat(std::cos(yaw / 2), 0.0f, std::sin(yaw / 2), 0.0f));
            angVels.push_back({0.1f * std::sin(s * 3.0f), 0.09f * std::cos(s * 0.3f), 0.0f});
            steering.push_back(std::sin(s * 0.5f));
        }
    }
};

class BenchReplay : public SkaterReplay {
public:
    explicit BenchReplay(const Run& run) : run(run) {}

protected:
    void SaveData(ReplayWriter& w) override
    {
        w.WriteUInt16(FRAMES);
        w.WriteUInt16(FRAMES);
        ReplayFunctions::EncodeTimestamps(w, run.times);
        const std::span<const float> crash(run.times.data() + FRAMES - RAGDOLL_FRAMES, RAGDOLL_FRAMES);
        // Ragdoll: roots of both halves and every limb's rotation with angular velocity.
        glm::vec3 lo(-4.0f), hi(4.0f);
        ReplayFunctions::WriteVector3(lo, w, false);
        ReplayFunctions::WriteVector3(hi, w, false);
        for (int half = 0; half < 2; ++half) {
            ReplayFunctions::EncodePositions(w, crash, std::span(run.positions).last(RAGDOLL_FRAMES));
            ReplayFunctions::EncodeVelocities(w, std::span(run.velocities).last(RAGDOLL_FRAMES));
        }
        for (int f = 0; f < RAGDOLL_FRAMES; ++f)
            for (int half = 0; half < 2; ++half) {
                w.WriteUInt16(LIMBS_PER_HALF);
                for (int limb = 0; limb < LIMBS_PER_HALF; ++limb)
                    ReplayFunctions::EncodeRotAndAngVel(w, run.rotations[f * limb % FRAMES],
                                                        run.angVels[(f + limb) % FRAMES] * 20.0f, lo, hi);
            }
        // Skater's rigid body for the whole run.
        ReplayFunctions::EncodePositions(w, run.times, run.positions);
        ReplayFunctions::EncodeVelocities(w, run.velocities);
        glm::vec3 alo(FLT_MAX), ahi(-FLT_MAX);
        for (auto v : run.angVels)
            ReplayFunctions::MinMax(alo, ahi, v);
        ReplayFunctions::WriteVector3(alo, w, false);
        ReplayFunctions::WriteVector3(ahi, w, false);
        for (int f = 0; f < FRAMES; ++f)
            ReplayFunctions::EncodeRotAndAngVel(w, run.rotations[f], run.angVels[f], alo, ahi);
        // Steering.
        w.WriteUInt16(FRAMES);
        for (float v : run.steering)
            ReplayFunctions::WriteFixedPoint(v, w);
    }

    bool LoadData(ReplayReader& r, int, int) override
    {
        (void)r.ReadUInt16();
        const int count = r.ReadUInt16();
        const auto times = ReplayFunctions::DecodeTimestamps(r, count);
        const std::span<const float> crash(times.data() + count - RAGDOLL_FRAMES, RAGDOLL_FRAMES);
        const glm::vec3 lo = ReplayFunctions::ReadVector3(r, false), hi = ReplayFunctions::ReadVector3(r, false);
        for (int half = 0; half < 2; ++half) {
            benchmark::DoNotOptimize(ReplayFunctions::DecodePositions(r, crash));
            benchmark::DoNotOptimize(ReplayFunctions::DecodeVelocities(r, RAGDOLL_FRAMES));
        }
        glm::quat q;
        glm::vec3 v;
        for (int f = 0; f < RAGDOLL_FRAMES * 2; ++f) {
            const int limbs = r.ReadUInt16();
            for (int limb = 0; limb < limbs; ++limb)
                ReplayFunctions::DecodeRotAndAngVel(r, q, v, lo, hi);
        }
        benchmark::DoNotOptimize(ReplayFunctions::DecodePositions(r, times));
        benchmark::DoNotOptimize(ReplayFunctions::DecodeVelocities(r, count));
        const glm::vec3 alo = ReplayFunctions::ReadVector3(r, false), ahi = ReplayFunctions::ReadVector3(r, false);
        for (int f = 0; f < count; ++f)
            ReplayFunctions::DecodeRotAndAngVel(r, q, v, alo, ahi);
        const int steering = r.ReadUInt16();
        for (int f = 0; f < steering; ++f)
            benchmark::DoNotOptimize(ReplayFunctions::ReadFixedPoint(r));
        return true;
    }

private:
    const Run& run;
};

void UseFixtureContent()
{
    // The fixture content holds rule texts that match the header's hashes.
    setenv("ZS_CONTENT_DIR", (std::filesystem::path(ZS_FIXTURES_DIR) / "replay" / "content").c_str(), 1);
}

void Prepare(BenchReplay& replay)
{
    replay.worldBuilderInfo.rulesHash = WorldBuilderRecordingInfo::Md5Hex("Level -> Street Street Street\n");
    replay.worldBuilderInfo.propRulesHash = WorldBuilderRecordingInfo::Md5Hex("Street -> Lamp Bench\n");
    replay.distance = 3600.0f;
}

void BM_SaveFiveMinuteRun(benchmark::State& state)
{
    UseFixtureContent();
    const Run run;
    BenchReplay replay(run);
    Prepare(replay);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto file = replay.SaveDataToMemory();
        if (!file) {
            state.SkipWithError("saving failed");
            return;
        }
        bytes = file->size();
        benchmark::DoNotOptimize(file);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_minute"] = static_cast<double>(bytes) * 60.0 / RUN_SECONDS;
}
BENCHMARK(BM_SaveFiveMinuteRun)->Unit(benchmark::kMillisecond);

void BM_LoadFiveMinuteRun(benchmark::State& state)
{
    UseFixtureContent();
    const Run run;
    BenchReplay writer(run);
    Prepare(writer);
    const auto file = writer.SaveDataToMemory();
    if (!file) {
        state.SkipWithError("saving failed");
        return;
    }
    for (auto _ : state) {
        BenchReplay replay(run);
        if (!replay.LoadDataFromMemory(*file, false)) {
            state.SkipWithError(replay.GetErrorDetail().c_str());
            return;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(file->size());
}
BENCHMARK(BM_LoadFiveMinuteRun)->Unit(benchmark::kMillisecond);

} // namespace
