// Save and load of the player profile: the record alone, and the encrypted file without the
// disk flush (the protected save's fsync is the disk's cost, not ours).
#include <filesystem>
#include <sstream>

#include <benchmark/benchmark.h>

#include "core/CryptoKeySetting.h"
#include "core/GameData.h"
#include "core/Persist.h"

namespace {

std::filesystem::path BenchFile() {
    // Sets the key setting's content folder as a side effect, which is why both file benchmarks
    // call this before using Persist.
    CryptoKeySetting::SetContentFolder(ZS_CONTENT_DIR);
    return std::filesystem::temp_directory_path() / "zs-bench-savegame.dat";
}

void RecordWrite(benchmark::State& state) {
    const GameData profile;
    for (auto _ : state) {
        // A fresh stream each time, so the growth of its buffer is part of the measured cost.
        std::ostringstream out(std::ios::binary);
        profile.SaveData(out);
        benchmark::DoNotOptimize(out.str());
    }
}
BENCHMARK(RecordWrite);

void RecordRead(benchmark::State& state) {
    std::ostringstream out(std::ios::binary);
    GameData().SaveData(out);
    // The record is written once, outside the loop; an iteration pays for a new profile, a stream
    // over a copy of these bytes, and the load.
    const auto bytes = out.str();
    for (auto _ : state) {
        GameData profile;
        std::istringstream in(bytes, std::ios::binary);
        benchmark::DoNotOptimize(profile.LoadData(in));
    }
}
BENCHMARK(RecordRead);

void EncryptedFileSave(benchmark::State& state) {
    const auto path = BenchFile();
    const GameData profile;
    // Every iteration saves to the same path, so after the first one the save replaces an existing
    // file.
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Persist::SaveDataToPath(path, [&](std::ostream& out) { profile.SaveData(out); }, true));
    }
    std::filesystem::remove(path);
}
BENCHMARK(EncryptedFileSave)->Unit(benchmark::kMicrosecond);

void EncryptedFileLoad(benchmark::State& state) {
    const auto path = BenchFile();
    const GameData saved;
    // Without a saved file the loop would time failed loads, so the benchmark stops here instead.
    if (!Persist::SaveDataToPath(path, [&](std::ostream& out) { saved.SaveData(out); }, true)) {
        state.SkipWithError("could not write the profile");
        return;
    }
    for (auto _ : state) {
        // A new profile each time, so no load starts from values left by the one before.
        GameData profile;
        benchmark::DoNotOptimize(
            Persist::LoadDataFromPath(path, [&](std::istream& in) { return profile.LoadData(in); }, true));
    }
    std::filesystem::remove(path);
}
BENCHMARK(EncryptedFileLoad)->Unit(benchmark::kMicrosecond);

} // namespace
