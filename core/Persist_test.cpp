/*
 * Tests the blocking side of persistence: the encrypted file format, the load outcomes, the
 * fallback between final, temporary and backup file, and text decoding. Each test works in its own
 * temporary folder with small handlers: a writer that puts out a fixed text and a reader that
 * accepts or refuses a record by its first letters. The reader also logs each record it is given,
 * so a test can check which files were tried and in what order. Raw helpers bypass Persist to
 * plant or inspect exact bytes.
 */
#include "core/Persist.h"

#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class PersistTest : public ::testing::Test {
protected:
    void SetUp() override {
        CryptoKeySetting::SetContentFolder(ZS_CONTENT_DIR);
        folder = fs::temp_directory_path() /
                 ("persist-" + std::to_string(std::random_device{}()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override {
        (void)Persist::WaitForPendingSaves();
        // The content folder is a static setting that one test points elsewhere, so it is put back
        // for the tests that follow.
        CryptoKeySetting::SetContentFolder(ZS_CONTENT_DIR);
        fs::remove_all(folder);
    }

    // The text is captured by value, so the handler stays valid after the caller's string is gone.
    static Persist::SaveDataHandler Writes(std::string text) {
        return [text](std::ostream& out) { out << text; };
    }
    /// A reader that accepts only records starting with "good" and remembers what it saw.
    Persist::LoadDataHandler Reader() {
        return [this](std::istream& in) {
            std::string text((std::istreambuf_iterator<char>(in)), {});
            // Logged before the verdict, so refused records appear in the list too.
            seen.push_back(text);
            return text.rfind("good", 0) == 0;
        };
    }
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Put(const fs::path& path, const std::string& bytes) {
        // The unnamed stream is closed at the end of the statement, so the bytes are in the file
        // when the helper returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path folder;
    std::vector<std::string> seen;
};

TEST_F(PersistTest, EncryptedFilesAreIvThenPaddedCiphertextAndDifferEachWrite) {
    const auto a = folder / "a.dat";
    const auto b = folder / "b.dat";
    ASSERT_TRUE(Persist::SaveDataToPath(a, Writes("good record"), true));
    ASSERT_TRUE(Persist::SaveDataToPath(b, Writes("good record"), true));
    // A 16-byte IV, then the 11 bytes of "good record" padded to one 16-byte block: 32 bytes.
    EXPECT_EQ(fs::file_size(a), 16u + 16u);
    // The same record and key give different files because each write uses a new IV.
    EXPECT_NE(Contents(a), Contents(b));
    for (const auto& path : {a, b}) {
        EXPECT_TRUE(Persist::LoadDataFromPath(path, Reader(), true));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"good record", "good record"}));
    // A record of a whole number of blocks still gets a full block of padding.
    ASSERT_TRUE(Persist::WriteAllBytes(a, std::vector<uint8_t>(32, 7), true));
    // The 32 bytes already fill two blocks, so padding adds a third: 16 for the IV plus 48 makes
    // 64.
    EXPECT_EQ(fs::file_size(a), 16u + 48u);
    EXPECT_EQ(Persist::ReadAllBytes(a, true), std::vector<uint8_t>(32, 7));
}

TEST_F(PersistTest, DamagedOrShortEncryptedFilesAreRejected) {
    const auto path = folder / "f.dat";
    ASSERT_TRUE(Persist::SaveDataToPath(path, Writes("good record"), true));
    auto bytes = Contents(path);
    // The record takes a single block, so the last byte of the file belongs to the only ciphertext
    // block.
    bytes.back() = static_cast<char>(bytes.back() ^ 0x55);
    Put(path, bytes);
    EXPECT_EQ(Persist::TryLoadDataFromPath(path, Reader(), true), Persist::LoadOutcome::Rejected);
    // The damaged record may have reached the reader before it was refused, so the log is emptied
    // for the next check.
    seen.clear();
    // Five bytes are fewer than the 16 of the IV, so there is nothing to decrypt.
    Put(path, "short");
    EXPECT_EQ(Persist::TryLoadDataFromPath(path, Reader(), true), Persist::LoadOutcome::Rejected);
    EXPECT_TRUE(seen.empty()) << "no ciphertext reaches no reader";
}

TEST_F(PersistTest, OutcomesTellMissingFromUnreadable) {
    EXPECT_EQ(Persist::TryLoadDataFromPath(folder / "none", Reader(), false), Persist::LoadOutcome::Missing);
    // A missing parent folder counts as a missing file, not as a read error.
    EXPECT_EQ(Persist::TryLoadDataFromPath(folder / "none" / "deeper", Reader(), false),
              Persist::LoadOutcome::Missing);
    fs::create_directories(folder / "a-folder");
    // The path exists but cannot be read as a file, which has to be told apart from having no save
    // at all.
    EXPECT_EQ(Persist::TryLoadDataFromPath(folder / "a-folder", Reader(), false), Persist::LoadOutcome::Unreadable);
    Put(folder / "bad", "bad");
    EXPECT_EQ(Persist::TryLoadDataFromPath(folder / "bad", Reader(), false), Persist::LoadOutcome::Rejected);
    // An exception from a reader counts as a refusal and does not leave the load call.
    const auto throwing = [](std::istream&) -> bool { throw std::runtime_error("short"); };
    EXPECT_EQ(Persist::TryLoadDataFromPath(folder / "bad", throwing, false), Persist::LoadOutcome::Rejected);
}

TEST_F(PersistTest, WithoutTheKeySettingEncryptedWorkFails) {
    const auto path = folder / "f.dat";
    ASSERT_TRUE(Persist::SaveDataToPath(path, Writes("good"), true));
    CryptoKeySetting::SetContentFolder(folder / "no-content");
    EXPECT_FALSE(Persist::GetCryptoKey());
    EXPECT_FALSE(Persist::SaveDataToPath(folder / "g.dat", Writes("good"), true));
    // The file is intact and was written with a valid key, so it is unreadable for now, not
    // rejected as damaged.
    EXPECT_EQ(Persist::TryLoadDataFromPath(path, Reader(), true), Persist::LoadOutcome::Unreadable);
    // Plain files need no key, so this save still works.
    EXPECT_TRUE(Persist::SaveDataToPath(folder / "plain", Writes("good"), false));
}

// One row of the fallback table: the texts of the three files before the load, then the expected
// result and what is on disk afterwards.
struct FallbackCase {
    const char* name;
    const char* final;  // nullptr: no file
    const char* temp;
    const char* backup;
    bool loads;
    // The records the reader should be given, in order, with the refused ones included.
    std::vector<std::string> seen;
    const char* finalAfter;
    const char* backupAfter;
    bool tempRemains;
};

TEST_F(PersistTest, LoadFallsBackFromFinalToTemporaryToBackup) {
    // The texts show which file ended up where. With a bad final and a good temporary file, the
    // temporary file becomes the final one and the bad final becomes the backup, so "good-old" is
    // gone. With no final file there is nothing to move aside and the backup keeps "good-old".
    // When only the backup is good it is read in place, and all three files stay as they were.
    const std::vector<FallbackCase> cases = {
        {"final good", "good-final", "good-temp", "good-old", true, {"good-final"}, "good-final", "good-old", true},
        {"final bad, temporary promoted", "bad-final", "good-temp", "good-old", true,
         {"bad-final", "good-temp"}, "good-temp", "bad-final", false},
        {"no final, temporary promoted", nullptr, "good-temp", "good-old", true, {"good-temp"}, "good-temp",
         "good-old", false},
        {"both bad, backup", "bad-final", "bad-temp", "good-old", true, {"bad-final", "bad-temp", "good-old"},
         "bad-final", "good-old", true},
        {"all bad", "bad-final", "bad-temp", "bad-old", false, {"bad-final", "bad-temp", "bad-old"}, "bad-final",
         "bad-old", true},
        {"none", nullptr, nullptr, nullptr, false, {}, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto final = folder / "s.dat", temp = folder / "s.tmp", backup = folder / "s.old";
        for (const auto& [path, text] : {std::pair{final, c.final}, {temp, c.temp}, {backup, c.backup}}) {
            // The rows share one folder, so each path is cleared first; removing a file that is
            // not there is no error.
            fs::remove(path);
            if (text != nullptr) {
                ASSERT_TRUE(Persist::SaveDataToPath(path, Writes(text), true));
            }
        }
        seen.clear();
        EXPECT_EQ(Persist::LoadDataOrBackup(final, temp, backup, Reader(), true), c.loads);
        EXPECT_EQ(seen, c.seen);
        for (const auto& [path, text] : {std::pair{final, c.finalAfter}, {backup, c.backupAfter}}) {
            if (text == nullptr) {
                EXPECT_FALSE(fs::exists(path));
            } else {
                EXPECT_EQ(Persist::ReadAllText(path, true), std::string(text));
            }
        }
        EXPECT_EQ(fs::exists(temp), c.tempRemains);
    }
}

TEST_F(PersistTest, ProtectedSavesRunInOrderAndKeepTheLastFileAsBackup) {
    const auto final = folder / "s.dat", temp = folder / "s.tmp", backup = folder / "s.old";
    // The saves share one final path and so run in order, each moving the previous final file to
    // the backup. After the last one the final file holds 39 and the backup 38.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(Persist::SaveDataWithBackup(final, temp, backup, Writes("good " + std::to_string(i)), true));
    }
    EXPECT_TRUE(Persist::WaitForPendingSaves());
    EXPECT_EQ(Persist::ReadAllText(final, true), "good 39");
    EXPECT_EQ(Persist::ReadAllText(backup, true), "good 38");
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(PersistTest, ProtectedSaveTakesASnapshotAndRefusesAThrowingWriter) {
    const auto final = folder / "s.dat", temp = folder / "s.tmp", backup = folder / "s.old";
    std::string value = "good first";
    // The writer captures the value by reference, yet the change below does not reach the file:
    // the writer runs inside this call, and only its output is queued.
    ASSERT_TRUE(Persist::SaveDataWithBackup(final, temp, backup, [&](std::ostream& out) { out << value; }, false));
    value = "changed";
    EXPECT_TRUE(Persist::WaitForPendingSaves());
    EXPECT_EQ(Contents(final), "good first");
    const auto throwing = [](std::ostream&) { throw std::runtime_error("no"); };
    // Since the writer runs inside the call, its exception comes back as false at once and not
    // through a later drain.
    EXPECT_FALSE(Persist::SaveDataWithBackup(final, temp, backup, throwing, false));
}

TEST_F(PersistTest, WholeFileReads) {
    Put(folder / "empty", "");
    // An empty file is an empty result, while a missing one is no result, so callers can tell them
    // apart.
    EXPECT_EQ(Persist::ReadAllBytes(folder / "empty", false), std::vector<uint8_t>{});
    EXPECT_EQ(Persist::ReadAllBytes(folder / "missing", false), std::nullopt);
    EXPECT_EQ(Persist::ReadAllText(folder / "missing", true), std::nullopt);
    ASSERT_TRUE(Persist::WriteAllText(folder / "t", "h\xC3\xA9", false));
    EXPECT_EQ(Contents(folder / "t"), "h\xC3\xA9") << "UTF-8 without a byte-order mark";
    ASSERT_TRUE(Persist::WriteAllText(folder / "e", "secret text", true));
    EXPECT_EQ(Persist::ReadAllText(folder / "e", true), "secret text");
}

TEST_F(PersistTest, TextReadHonoursAndDropsByteOrderMarks) {
    // Each pair holds the file's bytes and the UTF-8 text expected from them. Lengths are given
    // where the bytes contain zeros, which would otherwise end the string early. The units D83D
    // and DE00 are a surrogate pair for U+1F600, which takes four bytes in UTF-8. The UTF-32
    // little-endian mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer mark has to
    // win; otherwise "h" would come out with zero characters around it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"\xEF\xBB\xBFh\xC3\xA9", "h\xC3\xA9"},
        {std::string("\xFF\xFEh\0\xE9\0", 6), "h\xC3\xA9"},
        {std::string("\xFE\xFF\0h\0\xE9", 6), "h\xC3\xA9"},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
        {std::string("\xFF\xFE\0\0h\0\0\0", 8), "h"},
        {std::string("\0\0\xFE\xFF\0\0\0h", 8), "h"},
    };
    for (const auto& [bytes, text] : cases) {
        Put(folder / "t", bytes);
        EXPECT_EQ(Persist::ReadAllText(folder / "t", false), text);
    }
}

} // namespace
