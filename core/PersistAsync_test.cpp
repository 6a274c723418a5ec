/*
 * Tests the asynchronous side of persistence against real files in a temporary folder: reads that
 * answer through callbacks, queued protected saves, the wait at quit, and waiters. The fixture
 * steps the engine by hand, so a test decides when a frame passes while file work goes on in the
 * background. A test queues work, steps until the callbacks have arrived, and then compares what
 * they recorded or what is on disk.
 */
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "core/Global.h"
#include "core/Persist.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

namespace fs = std::filesystem;

/// An engine with the "Global" object, stepped by hand, and a temporary folder.
class PersistAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        CryptoKeySetting::SetContentFolder(ZS_CONTENT_DIR);
        // The random number and the test's name keep runs that share the temporary directory out
        // of each other's files.
        folder = fs::temp_directory_path() /
                 ("persist-async-" + std::to_string(std::random_device{}()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        engine::GameObject::Create("Global")->AddComponent<Global>();
        engine.Step(1.0 / 60);
    }
    void TearDown() override {
        (void)Persist::WaitForPendingSaves();
        // Queued saves have to be finished by now, or a worker could still be writing into the
        // folder while it is deleted.
        fs::remove_all(folder);
    }
    /// Steps frames until `done` holds (at most about two seconds).
    template <class Done>
    void StepUntil(Done done) {
        // The frame limit turns a callback that never comes into a failed expectation in the test
        // instead of a hang. The sleep gives the workers real time, since a step only advances
        // simulated time.
        for (int frame = 0; frame < 2000 && !done(); ++frame) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    engine::Engine engine;
    fs::path folder;
    // Taken when the fixture is built, on the thread that later runs the test body and the steps;
    // callbacks compare their own thread with it.
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(PersistAsyncTest, ReadsCallBackOnceOnTheMainThreadOnALaterFrame) {
    ASSERT_TRUE(Persist::WriteAllText(folder / "text", "hello", true));
    std::ofstream(folder / "plain", std::ios::binary) << "0123456789";
    std::vector<std::string> results;
    auto record = [&](std::string what) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        results.push_back(std::move(what));
    };
    auto bytesText = [](const std::optional<std::vector<uint8_t>>& bytes) {
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("null");
    };
    Persist::ReadAllTextAsync(folder / "text", [&](std::optional<std::string> t) { record(t.value_or("null")); },
                              true);
    Persist::ReadAllBytesAsync(folder / "missing", [&](auto b) { record("missing " + bytesText(b)); }, false);
    // A count of 0 reads to the end of the file: from offset 6 of the ten bytes that gives "6789".
    Persist::ReadByteRangeAsync(folder / "plain", 6, 0, [&](auto b) { record("to end " + bytesText(b)); });
    // Five bytes are asked for at offset 8 but only two are left, so the result is cut to "89".
    Persist::ReadByteRangeAsync(folder / "plain", 8, 5, [&](auto b) { record("cut " + bytesText(b)); });
    // Offset 11 lies beyond the ten bytes and gives null, not an empty result.
    Persist::ReadByteRangeAsync(folder / "plain", 11, 1, [&](auto b) { record("past " + bytesText(b)); });
    EXPECT_TRUE(results.empty()) << "never before a frame";
    StepUntil([&] { return results.size() >= 5; });
    // A few more frames after the fifth result, so that a callback run twice would show up as an
    // extra entry.
    for (int frame = 0; frame < 5; ++frame) {
        engine.Step(1.0 / 60);
    }
    // The reads may finish in any order, so the results are sorted before the comparison.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::string>{"cut 89", "hello", "missing null", "past null", "to end 6789"}));
}

TEST_F(PersistAsyncTest, AFailedProtectedSaveIsReportedAndKeepsThePreviousFile) {
    const auto final = folder / "s.dat", backup = folder / "s.old";
    ASSERT_TRUE(Persist::SaveDataToPath(final, [](std::ostream& out) { out << "old"; }, true));
    std::vector<bool> outcomes;
    auto note = [&](bool written) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        outcomes.push_back(written);
    };
    // The temporary file cannot be created: its folder does not exist.
    ASSERT_TRUE(Persist::SaveDataWithBackup(final, folder / "missing" / "s.tmp", backup,
                                            [](std::ostream& out) { out << "new"; }, true, note));
    ASSERT_TRUE(Persist::SaveDataWithBackup(final, folder / "s.tmp", backup,
                                            [](std::ostream& out) { out << "newer"; }, true, note));
    EXPECT_FALSE(Persist::WaitForPendingSaves());
    EXPECT_TRUE(Persist::WaitForPendingSaves()) << "a drain reports only the failures since the last one";
    // The drain waits for the disk work only; the outcome callbacks still need engine frames to
    // run.
    StepUntil([&] { return outcomes.size() >= 2; });
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    EXPECT_EQ(Persist::ReadAllText(final, true), "newer");
    EXPECT_EQ(Persist::ReadAllText(backup, true), "old") << "the failed save changed nothing";
}

TEST_F(PersistAsyncTest, QuitWaitsForTheQueuedSaves) {
    const auto final = folder / "s.dat";
    // All five saves have the same final path, so they run one after another in the order queued.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Persist::SaveDataWithBackup(final, folder / "s.tmp", folder / "s.old",
                                                [i](std::ostream& out) { out << "save " << i; }, true));
    }
    // Nothing here drains the queue; the quit itself has to wait, or the read below could find an
    // earlier save or no file.
    engine.SendApplicationQuit();
    EXPECT_EQ(Persist::ReadAllText(final, true), "save 4");
}

TEST_F(PersistAsyncTest, AWaiterReleasedTwiceRunsItsCallbackOnce) {
    int calls = 0;
    const auto waiter = Global::CreateWaiter([&] { ++calls; });
    engine.Step(1.0 / 60);
    EXPECT_EQ(calls, 0);
    Global::ReleaseWaiter(waiter);
    // The second release comes before the step that runs the callback, so both fall into the same
    // frame.
    Global::ReleaseWaiter(waiter);
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    EXPECT_EQ(calls, 1);
}

} // namespace
