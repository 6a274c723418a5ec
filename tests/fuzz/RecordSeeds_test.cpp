// Records the fuzz seeds that only a run of the game makes: the replay file of a real run and
// its body as the recorder wrote it, before compression. Run by hand when the format changes:
//   ZS_FUZZ_SEED_DIR=tests/fuzz/corpus build/dev/bin/fuzz_seed_recorder --gtest_also_run_disabled_tests
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>

#include "core/StartupTestSupport.h"
#include "replay/BriskoCompression.h"
#include "replay/SkaterReplay.h"
#include "replay/SkaterReplayManager.h"
#include "screens/FrontScreen.h"
#include "screens/HomeScreen.h"
#include "skater/Rider.h"
#include "skater/Skater.h"

namespace {

namespace fs = std::filesystem;

// The parent folders are made first because opening an output stream creates only the file; an
// earlier file of the same name is overwritten.
void WriteFile(const fs::path& path, std::span<const uint8_t> bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class RecordSeeds : public startup_testing::StartupTest {};

TEST_F(RecordSeeds, DISABLED_ARunsReplayAndBakes) {
    // Read before the scene is loaded, so a run without the folder skips instead of playing the
    // whole session.
    const char* target = std::getenv("ZS_FUZZ_SEED_DIR");
    if (target == nullptr) {
        GTEST_SKIP() << "set ZS_FUZZ_SEED_DIR to the corpus folder";
    }
    engine.scenes().LoadScene(0);
    ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 2; }, 600));
    Step(30);
    Script("frame 0 tap 400 300");
    Step(2);
    auto* front = dynamic_cast<FrontScreen*>(HomeScreen::instance->Get(static_cast<int>(HomeScreen::Screen::Front)));
    ASSERT_NE(front, nullptr);
    front->Exit();
    ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 1; }, 10));
    // The instance is tested first since it can still be null while the scene comes up.
    ASSERT_TRUE(StepUntil([] { return GameManager::instance && GameManager::instance->allowInput; }, 2000));
    Step(600);  // ten seconds of riding, steered left and right
    // Left is held from frame 1 to 40 and right from 60 to 100, so the 300 steps that follow
    // outlast the script.
    Script("frame 1 key down left\nframe 40 key up left\nframe 60 key down right\nframe 100 key up right");
    Step(300);
    GameManager::instance->ChangeState(GameManager::LevelState::Crash);
    Step(5);
    Skater::Instance->rider->skaterAtRest = true;
    ASSERT_TRUE(StepUntil([] { return GameManager::instance->currentState == GameManager::LevelState::GameOver; }, 300));

    SkaterReplay* replay = SkaterReplayManager::currentReplay();
    ASSERT_NE(replay, nullptr);
    const auto file = replay->SaveDataToMemory();
    ASSERT_TRUE(file.has_value());
    WriteFile(fs::path(target) / "replay_file" / "run.replay", *file);
    // The file is header, compressed body, footer, authentication code; dropping the header in
    // front and the two fixed-length parts behind leaves exactly what Decompress takes.
    const size_t header = static_cast<size_t>(SkaterReplay::GetHeaderLength());
    const auto body = BriskoCompression::Decompress(
        std::span(*file).subspan(header, file->size() - header - BaseReplay::FOOTER_LENGTH - BaseReplay::MAC_LENGTH));
    // Stored uncompressed because the replay body target compresses its input itself before
    // wrapping it in a file.
    WriteFile(fs::path(target) / "replay_body" / "run.body", body);
}

} // namespace
