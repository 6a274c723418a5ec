// Encode, compress and sign a synthetic five-minute run sampled ten times a second, and load
// it back, as a skater replay: the skater's body and the steering on the board, then a
// five-second ragdoll of 14 limbs and the loose board after a crash.
#include "replay/SkaterReplay.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int RUN_SECONDS = 300;
// 3,000 frames at ten a second. The last 50 are the five seconds of ragdoll, with two halves of
// seven limbs each.
constexpr int FRAMES = RUN_SECONDS * 10;
constexpr int RAGDOLL_FRAMES = 50;
constexpr int LIMBS_PER_HALF = 7;

// Parallel arrays: index f means the same moment in each of them, and each holds FRAMES entries.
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
            // (i * 37) % 3 runs 0, 1, 2, so the steps are 0.1, about 0.1056 and about 0.1111 s in
            // turn. The first timestamp is 0.1, not 0.
            times.push_back(t);
            // The motion follows an even grid of 0.1 s, not the jittered timestamps.
            const float s = static_cast<float>(i) * 0.1f;
            positions.push_back({2.5f * std::sin(s * 0.3f), 0.2f * std::abs(std::sin(s * 1.7f)), 12.0f * s});
            // The x and y amplitudes are those of the position times their rates: 2.5 * 0.3 = 0.75
            // and 0.2 * 1.7 = 0.34.
            velocities.push_back({0.75f * std::cos(s * 0.3f), 0.34f * std::cos(s * 1.7f), 12.0f + std::sin(s)});
            const float yaw = 0.3f * std::sin(s * 0.3f);
            // The constructor takes w first. The cosine and sine of half the yaw make a unit
            // rotation about y, and the 0.09 in the angular velocity below is the yaw's own rate,
            // 0.3 * 0.3.
            rotations.push_back(glm::quat(std::cos(yaw / 2), 0.0f, std::sin(yaw / 2), 0.0f));
            angVels.push_back({0.1f * std::sin(s * 3.0f), 0.09f * std::cos(s * 0.3f), 0.0f});
            steering.push_back(std::sin(s * 0.5f));
        }
    }
};

// The run as a skater replay's streams: the skater's body and the steering on the board, then
// the ragdoll and the board off it for the last frames.
void Fill(SkaterReplay& replay, const Run& run)
{
    // Comes before any of the recorders is touched.
    replay.SetupPlayerSkater(true, false);
    replay.frameTimestamps = run.times;
    replay.frameCount = FRAMES;
    // Frame 2950. Body and steering take the frames before it, ragdoll and loose board the frames
    // from it on, so the two parts neither overlap nor leave a gap.
    const int crash = FRAMES - RAGDOLL_FRAMES;
    for (int f = 0; f < crash; ++f) {
        RigidBodyRecordingStream::RigidBodyFrame frame;
        frame.position = run.positions[f];
        frame.velocity = run.velocities[f];
        frame.rotation = run.rotations[f];
        frame.angularVelocity = run.angVels[f];
        replay.skaterRecorder->AppendFrame(frame);
        replay.steeringRecorder->AppendFrame(run.steering[f]);
    }
    // First frame and one past the last: {0, 2950} goes with the 2,950 frames just appended.
    // Change the loop and these pairs together.
    replay.skaterRecorder->startStopFrames = {0, crash};
    replay.steeringRecorder->startStopFrames = {0, crash};
    for (int f = crash; f < FRAMES; ++f) {
        RiderRecordingStream::RiderFrame frame;
        for (auto* half : {&frame.upperBody, &frame.lowerBody}) {
            half->rootBonePosition = run.positions[f];
            half->rootBoneVelocity = run.velocities[f];
            // The indices are spread out so that the limbs differ, and the remainder keeps them
            // inside the arrays: frame 2950, limb 2 reads rotation 5900 % 3000 = 2900.
            for (int limb = 0; limb < LIMBS_PER_HALF; ++limb)
                half->limbs.push_back({run.rotations[f * limb % FRAMES], run.angVels[(f + limb) % FRAMES] * 20.0f});
        }
        replay.ragdollRecorder->AppendFrame(frame);
        RigidBodyRecordingStream::RigidBodyFrame board;
        board.position = run.positions[f];
        board.velocity = run.velocities[f];
        board.rotation = run.rotations[f];
        board.angularVelocity = run.angVels[f] * 5.0f;
        replay.boardRecorder->AppendFrame(board);
    }
    replay.ragdollRecorder->startStopFrames = {crash, FRAMES};
    replay.boardRecorder->startStopFrames = {crash, FRAMES};
    // These are times from the timestamps, while the ranges above are frame numbers.
    replay.toggleDetachedFromBoard = {run.times[0], run.times[crash]};
    replay.deathes = {0};
}

// Called first in both benchmarks, before a replay is made. setenv copies the text, so the
// temporary path may go away after the call.
void UseFixtureContent()
{
    // The fixture content holds rule texts that match the header's hashes.
    setenv("ZS_CONTENT_DIR", (std::filesystem::path(ZS_FIXTURES_DIR) / "replay" / "content").c_str(), 1);
}

void Prepare(SkaterReplay& replay, const Run& run)
{
    Fill(replay, run);
    // The hash covers each byte of the text, the final line break included, so it has to equal the
    // fixture's rule text exactly.
    replay.worldBuilderInfo.rulesHash = WorldBuilderRecordingInfo::Md5Hex("Level -> Street Street Street\n");
    replay.worldBuilderInfo.propRulesHash = WorldBuilderRecordingInfo::Md5Hex("Street -> Lamp Bench\n");
    // 12 units a second for 300 seconds, in line with the z positions in Run.
    replay.distance = 3600.0f;
}

void BM_SaveFiveMinuteRun(benchmark::State& state)
{
    UseFixtureContent();
    const Run run;
    SkaterReplay replay;
    // Filled once outside the loop, so each iteration saves the same replay and the filling is not
    // timed.
    Prepare(replay, run);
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
    // A fifth of the file size, as the run is five minutes: 500,000 bytes give 100,000.
    state.counters["bytes_per_minute"] = static_cast<double>(bytes) * 60.0 / RUN_SECONDS;
}
BENCHMARK(BM_SaveFiveMinuteRun)->Unit(benchmark::kMillisecond);

void BM_LoadFiveMinuteRun(benchmark::State& state)
{
    UseFixtureContent();
    const Run run;
    SkaterReplay writer;
    Prepare(writer, run);
    const auto file = writer.SaveDataToMemory();
    if (!file) {
        state.SkipWithError("saving failed");
        return;
    }
    for (auto _ : state) {
        // A new replay for each load, so nothing read by the previous iteration is left in it.
        SkaterReplay replay;
        if (!replay.LoadDataFromMemory(*file, false)) {
            state.SkipWithError(replay.GetErrorDetail().c_str());
            return;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(file->size());
}
BENCHMARK(BM_LoadFiveMinuteRun)->Unit(benchmark::kMillisecond);

} // namespace
