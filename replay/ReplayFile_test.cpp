/*
 * Checks how a skater replay is loaded and saved, using golden files and a separate fixture
 * content directory. FixtureReplay supplies the body, so a full load runs from the bytes through
 * header, authentication and decompression into `fixture::Body::Read`, and a save runs the other
 * way through `Write`. Tests that alter a file sign it again when a check other than
 * authentication is meant to fail. The resource root and the ZS_CONTENT_DIR variable belong to the
 * whole process, so the test class switches both before a test and sets them again after it.
 */
#include "engine/resources/Resources.h"
#include "replay/BriskoCompression.h"
#include "replay/ReplayFixtureBody_test.h"
#include "replay/ReplaySettings.h"
#include "replay/SkaterReplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// A skater replay whose body is the fixture body.
class FixtureReplay : public SkaterReplay {
public:
    fixture::Body body;
    // Set after `Body::Read` returns, so it stays false when a load stops earlier or a read
    // throws.
    bool bodyRead = false;

protected:
    void SaveData(ReplayWriter& writer) override { body.Write(writer); }
    bool LoadData(ReplayReader& reader, int, int) override
    {
        body.Read(reader);
        bodyRead = true;
        return true;
    }
};

// Loads against the fixture content: its rule texts and a copy of the game's key.
class ReplayFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string before `setenv`, which may invalidate the pointer that `getenv`
        // returned.
        const char* old = std::getenv("ZS_CONTENT_DIR");
        savedContent = old ? old : "";
        setenv("ZS_CONTENT_DIR", (fixture::Dir() / "content").c_str(), 1);
        engine::Resources::SetRoot(fixture::Dir() / "content");
    }
    void TearDown() override
    {
        // The variable goes back to the saved text, while the root goes back to the directory
        // compiled in as ZS_CONTENT_DIR.
        setenv("ZS_CONTENT_DIR", savedContent.c_str(), 1);
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
    }

    static std::vector<std::uint8_t> Load(const char* name) { return fixture::ReadFile(fixture::Dir() / name); }

    // Replaces the authentication code after a change, so only the intended check fails.
    static void Resign(std::vector<std::uint8_t>& file)
    {
        // The code covers the bytes before the last MAC_LENGTH ones, so the old code never feeds
        // into the new one. The file must hold at least MAC_LENGTH bytes, because the unsigned
        // subtraction would wrap otherwise.
        const auto code = BaseReplay::ComputeAuthenticationCode(
            std::span(file).first(file.size() - BaseReplay::MAC_LENGTH));
        std::copy(code.begin(), code.end(), file.end() - BaseReplay::MAC_LENGTH);
    }

    std::string savedContent;
};

TEST_F(ReplayFile, FixtureContentSignsWithTheGameKey)
{
    // Read while the fixture content is still active. The root must change after this call, or
    // both keys would come from the same content.
    const auto fixtureKey = ReplaySettings::ReplayKey();
    setenv("ZS_CONTENT_DIR", ZS_CONTENT_DIR, 1);
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    EXPECT_EQ(ReplaySettings::ReplayKey(), fixtureKey);
}

TEST_F(ReplayFile, GoldenFilesLoadFieldForField)
{
    // The expected values follow the version in the file name: the 2_4 files give theme 2 and
    // character 6, the 2_3 file has character 0, and the 2_1 file has 0 for both.
    struct Case {
        const char* file;
        std::uint8_t theme, character;
        bool special;
    };
    for (const Case& c : {Case{"replay_2_4_board.bin", 2, 6, false}, Case{"replay_2_4_special.bin", 2, 6, true},
                          Case{"replay_2_3_board.bin", 2, 0, false}, Case{"replay_2_1_special.bin", 0, 0, true}}) {
        SCOPED_TRACE(c.file);
        FixtureReplay replay;
        ASSERT_TRUE(replay.LoadDataFromMemory(Load(c.file), false)) << replay.GetErrorDetail();
        EXPECT_EQ(replay.GetError(), BaseReplay::Error::None);
        EXPECT_FALSE(replay.IsHeaderOnly());
        EXPECT_EQ(replay.worldBuilderInfo.seed, -123456789);
        EXPECT_EQ(replay.worldBuilderInfo.rulesHash, WorldBuilderRecordingInfo::Md5Hex("Level -> Street Street Street\n"));
        EXPECT_EQ(replay.worldBuilderInfo.propRulesHash, WorldBuilderRecordingInfo::Md5Hex("Street -> Lamp Bench\n"));
        EXPECT_EQ(replay.themeIndex, c.theme);
        // Exact comparison works here because 1234.5 and 93.25 have exact float values and are
        // expected back unrounded.
        EXPECT_EQ(replay.distance, 1234.5f);
        EXPECT_EQ(replay.endOfReplayTimestamp, 93.25f);
        EXPECT_EQ(replay.characterIndex, c.character);
        EXPECT_EQ(replay.costumePartsIndex, (std::array<std::uint8_t, 4>{3, 1, 4, 1}));
        EXPECT_EQ(replay.usingSpecialBoard, c.special);
        // A special board is one index where a normal board has three part indices, so only the
        // matching member is compared.
        if (c.special) {
            EXPECT_EQ(replay.specialBoardsIndex, 11);
        } else {
            EXPECT_EQ(replay.boardPartsIndex, (std::array<std::uint8_t, 3>{5, 9, 2}));
        }
        ASSERT_TRUE(replay.bodyRead);
        // The fixture's 70000 does not fit an int16 and wraps to 70000 - 65536 = 4464.
        EXPECT_EQ(replay.body.int16s, (std::vector<int>{4464, -5, 32767}));
    }
}

TEST_F(ReplayFile, HeaderOnlyLoadReadsTheFirst104Bytes)
{
    for (const char* file : {"replay_2_4_board.bin", "replay_2_4_special.bin"}) {
        auto bytes = Load(file);
        // Cuts off the footer and its authentication code, so a header-only load has to succeed
        // without them. The special-board header is 101 bytes long, which leaves 3 bytes of its
        // body in the buffer.
        bytes.resize(SkaterReplay::GetHeaderLength());
        FixtureReplay replay;
        ASSERT_TRUE(replay.LoadDataFromMemory(bytes, true)) << file << ": " << replay.GetErrorDetail();
        EXPECT_TRUE(replay.IsHeaderOnly());
        EXPECT_FALSE(replay.bodyRead);
        EXPECT_EQ(replay.distance, 1234.5f);
    }
}

TEST_F(ReplayFile, SavedFileIsTheLayout)
{
    for (const char* file : {"replay_2_4_board.bin", "replay_2_4_special.bin"}) {
        SCOPED_TRACE(file);
        FixtureReplay original;
        const auto golden = Load(file);
        ASSERT_TRUE(original.LoadDataFromMemory(golden, false));
        // The header fields are copied, but the body keeps the fixture's starting values.
        // `original.body` now holds decoded values that have already lost precision, and encoding
        // those again need not give the bytes of body.bin.
        FixtureReplay replay;
        replay.themeIndex = original.themeIndex;
        replay.distance = original.distance;
        replay.endOfReplayTimestamp = original.endOfReplayTimestamp;
        replay.worldBuilderInfo = original.worldBuilderInfo;
        replay.characterIndex = original.characterIndex;
        replay.costumePartsIndex = original.costumePartsIndex;
        replay.boardPartsIndex = original.boardPartsIndex;
        replay.specialBoardsIndex = original.specialBoardsIndex;
        replay.usingSpecialBoard = original.usingSpecialBoard;
        const auto saved = replay.SaveDataToMemory();
        ASSERT_TRUE(saved);

        // A normal board takes a count byte and three indices, 4 bytes, where a special board
        // takes 1, hence the difference of 3.
        const std::size_t headerLength = original.usingSpecialBoard ? 101 : 104;
        // The 36 bytes are the 4-byte footer magic and the 32-byte code. Stopping here keeps the
        // unsigned body length below from wrapping.
        ASSERT_GT(saved->size(), headerLength + 36);
        // Header bytes as the layout gives them, but for the save time at 8..11.
        for (std::size_t i = 0; i < headerLength; ++i) {
            if (i < 8 || i >= 12) {
                EXPECT_EQ((*saved)[i], golden[i]) << "header byte " << i;
            }
        }
        // The body is one frame of the fixture body's bytes.
        const auto body = BriskoCompression::Decompress(
            std::span(*saved).subspan(headerLength, saved->size() - headerLength - 36));
        // Compared after decompression, so the test does not depend on how the compressor encodes
        // the frame.
        EXPECT_EQ(body, Load("body.bin"));
        // Footer magic, then the HMAC of everything before it.
        EXPECT_EQ(std::vector<std::uint8_t>(saved->end() - 36, saved->end() - 32),
                  (std::vector<std::uint8_t>{0xFF, 0xFA, 0xF0, 0xF0}));
        const auto code = BaseReplay::ComputeAuthenticationCode(std::span(*saved).first(saved->size() - 32));
        EXPECT_TRUE(std::equal(code.begin(), code.end(), saved->end() - 32));

        FixtureReplay reloaded;
        ASSERT_TRUE(reloaded.LoadDataFromMemory(*saved, false)) << reloaded.GetErrorDetail();
        EXPECT_EQ(reloaded.specialBoardsIndex, original.specialBoardsIndex);
        // Exact equality holds because both sides were decoded from the same encoded timestamps.
        EXPECT_EQ(reloaded.body.times, original.body.times);
    }
}

TEST_F(ReplayFile, ExtraBytesAfterTheBodyDataAreIgnored)
{
    auto file = Load("replay_2_4_board.bin");
    auto body = Load("body.bin");
    // The 64 zeros go inside the compressed frame, after the last value that `Body::Read` takes.
    body.resize(body.size() + 64, 0);
    const auto frame = *BriskoCompression::Compress(body);
    std::vector<std::uint8_t> rebuilt(file.begin(), file.begin() + 104);
    rebuilt.insert(rebuilt.end(), frame.begin(), frame.end());
    // Brings over the footer magic and the old code, which `Resign` then overwrites to match the
    // new body.
    rebuilt.insert(rebuilt.end(), file.end() - 36, file.end());
    Resign(rebuilt);
    FixtureReplay replay;
    EXPECT_TRUE(replay.LoadDataFromMemory(rebuilt, false)) << replay.GetErrorDetail();
}

TEST_F(ReplayFile, CorruptFilesAreRejectedWithTheirError)
{
    using Error = BaseReplay::Error;
    const auto golden = Load("replay_2_4_board.bin");
    const std::size_t size = golden.size();

    // A body frame declaring more than the cap: 17 MiB of zeros compress to a few hundred bytes.
    std::vector<std::uint8_t> oversized(golden.begin(), golden.begin() + 104);
    {
        // 17 << 20 is 17825792 bytes once decompressed.
        const auto frame = *BriskoCompression::Compress(std::vector<std::uint8_t>(17 << 20, 0));
        oversized.insert(oversized.end(), frame.begin(), frame.end());
        oversized.insert(oversized.end(), golden.end() - 36, golden.end());
        // Signed here because the matching case replaces the whole file and leaves `resign` false.
        Resign(oversized);
    }

    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> change;
        // True where the changed file must pass authentication to reach the intended check. False
        // where authentication is itself the expected failure, where the file is refused before
        // it, or where the change brings its own signature.
        bool resign;
        Error error;
        const char* detail;
    };
    // Returns a closure holding its own copy of `at`, since the parameter is gone by the time the
    // case runs.
    const auto flip = [](std::size_t at) { return [at](std::vector<std::uint8_t>& f) { f[at] ^= 0x01; }; };
    // Stores the low byte first, so setU16(4, 3) writes 3 at offset 4 and 0 at offset 5.
    const auto setU16 = [](std::size_t at, std::uint16_t v) {
        return [at, v](std::vector<std::uint8_t>& f) { f[at] = v & 0xFF; f[at + 1] = v >> 8; };
    };
    // The offsets follow the header layout: major version at 4, minor version at 6, world record
    // version at 12, costume count at 94 and board count at 100. The body frame starts at 104, so
    // offsets 110 and 120 fall inside it.
    const std::vector<Case> cases{
        {"wrong first magic", flip(0), false, Error::Unknown, "not a replay file"},
        {"major version 1", setU16(4, 1), true, Error::WrongVersion, "incompatible version"},
        {"major version 3", setU16(4, 3), true, Error::WrongVersion, "incompatible version"},
        {"minor version 5", setU16(6, 5), true, Error::NewerVersion, "newer version"},
        {"rule hash of other rules", flip(20), true, Error::RulesHashError, "street rules"},
        {"world record version 2", setU16(12, 2), true, Error::RulesHashError, "street rules"},
        {"costume count 5", [](auto& f) { f[94] = 5; }, true, Error::Unknown, "header is malformed"},
        {"board count 2", [](auto& f) { f[100] = 2; }, true, Error::Unknown, "header is malformed"},
        {"flipped body byte", flip(120), false, Error::Unknown, "authentication check"},
        {"flipped save time", flip(9), false, Error::Unknown, "authentication check"},
        {"flipped MAC byte", flip(size - 1), false, Error::Unknown, "authentication check"},
        {"wrong footer", flip(size - 36), true, Error::Unknown, "footer is wrong"},
        {"truncated in the header", [](auto& f) { f.resize(50); }, false, Error::Unknown, "unexpected end"},
        {"truncated after the header", [](auto& f) { f.resize(120); }, false, Error::Unknown, "truncated"},
        {"truncated by one byte", [](auto& f) { f.pop_back(); }, false, Error::Unknown, ""},
        {"body frame cut short", [](auto& f) { f.erase(f.begin() + 110); }, true, Error::Unknown, "replay body"},
        {"oversized declared body", [&](auto& f) { f = oversized; }, false, Error::Unknown, "more than the"},
        {"empty file", [](auto& f) { f.clear(); }, false, Error::Unknown, "unexpected end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case keeps one change from leaking into the next.
        auto file = golden;
        c.change(file);
        if (c.resign)
            Resign(file);
        FixtureReplay replay;
        EXPECT_FALSE(replay.LoadDataFromMemory(file, false));
        EXPECT_EQ(replay.GetError(), c.error);
        EXPECT_NE(replay.GetErrorDetail().find(c.detail), std::string::npos) << replay.GetErrorDetail();
        // Shows that no rejected file got through a complete body read.
        EXPECT_FALSE(replay.bodyRead);
    }
}

TEST_F(ReplayFile, SignedButCutBodiesFailCleanly)
{
    // Authentic files whose body ends early at every byte, or whose counts are
    // garbage: the readers stop at the end of the data instead of reading past it.
    const auto golden = Load("replay_2_4_board.bin");
    const auto body = Load("body.bin");
    // Joins the golden header, a newly compressed body and the golden footer, then signs the
    // result. Authentication therefore passes and the failure has to come from reading the body.
    const auto signedWith = [&](const std::vector<std::uint8_t>& content) {
        const auto frame = *BriskoCompression::Compress(content);
        std::vector<std::uint8_t> file(golden.begin(), golden.begin() + 104);
        file.insert(file.end(), frame.begin(), frame.end());
        file.insert(file.end(), golden.end() - 36, golden.end());
        Resign(file);
        return file;
    };
    // Stops short of the full length, which would load. A cut of even one byte must fail because
    // the last rotation uses the body up to its end.
    for (std::size_t length = 0; length < body.size(); ++length) {
        FixtureReplay replay;
        EXPECT_FALSE(replay.LoadDataFromMemory(signedWith({body.begin(), body.begin() + length}), false)) << length;
        EXPECT_EQ(replay.GetError(), BaseReplay::Error::Unknown) << length;
    }
    // The offsets add up from the fixture lists: 5 fixed points take 2 + 10 bytes, so the next
    // count is at 12. Three int16s take 8 and lead to 20, three uint16s take 8 and lead to 28, and
    // three bytes take 5 and lead to 33.
    for (std::size_t at : {0, 12, 20, 28, 33}) { // the list counts
        auto garbled = body;
        // With the low byte first this makes the count 0x7FFF, or 32767 items, far more than the
        // body holds.
        garbled[at] = 0xFF;
        garbled[at + 1] = 0x7F;
        FixtureReplay replay;
        EXPECT_FALSE(replay.LoadDataFromMemory(signedWith(garbled), false)) << at;
    }
}

TEST_F(ReplayFile, LoadWithoutTheKeySettingFailsClearly)
{
    setenv("ZS_CONTENT_DIR", (fixture::Dir() / "no-such-content").c_str(), 1);
    engine::Resources::SetRoot(fixture::Dir() / "no-such-content");
    FixtureReplay replay;
    EXPECT_FALSE(replay.SaveDataToMemory());
    // The replay itself is still found, because `Load` uses the fixture directory and not the
    // content root.
    EXPECT_FALSE(replay.LoadDataFromMemory(Load("replay_2_4_board.bin"), false));
    EXPECT_EQ(replay.GetError(), BaseReplay::Error::Unknown);
    EXPECT_NE(replay.GetErrorDetail().find("ResourceRoot"), std::string::npos) << replay.GetErrorDetail();
}

TEST_F(ReplayFile, SaveRefusesABodyItCannotStore)
{
    FixtureReplay replay;
    // 300 does not fit a byte, so `WriteUInt8List` throws during the save. The caller must see a
    // failed result and not the exception.
    replay.body.uint8s = {300};
    EXPECT_FALSE(replay.SaveDataToMemory());
}

} // namespace
