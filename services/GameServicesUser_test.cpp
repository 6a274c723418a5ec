/*
 * Checks the progress file at two levels. The first tests parse and write records in memory
 * against fixture bytes, including older layouts and damaged data. The later ones run the service
 * over final, temporary and backup files, and check which one is loaded, what is kept aside and
 * when saving is refused. Most use the in-memory files of MissionsTestWorld; the last two switch
 * to real encrypted files and must wait for pending saves before they look at the disk.
 */
#include "services/GameServicesUser.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "core/Persist.h"
#include "services/MissionsCalendar.h"
#include "services/MissionsTestSupport.h"

namespace {

// The second rank lies at a distance of a billion, so a new user stays on rank.rookie throughout
// these tests. Its id matches the rank stored in the golden fixture.
const char* kOneRank = R"({"ranks": [{"id": "rank.rookie", "stat": "distance_travelled", "value": 0},
                                      {"id": "rank.skater", "stat": "distance_travelled", "value": 1000000000}]})";

// Errors from the reader or the record constructors pass straight through, which the damage test
// relies on.
GameServices::User Parse(const std::string& bytes)
{
    std::istringstream in(bytes);
    ProgressReader reader(in);
    return GameServices::User(reader);
}

std::string Write(const GameServices::User& user)
{
    std::ostringstream out;
    ProgressWriter writer(out);
    user.Save(writer);
    return out.str();
}

TEST(MissionsProgressFile, GoldenRecordRoundTripsByteForByte)
{
    const std::string golden = ReadServicesFixture("progress_current.bin");
    ASSERT_GE(golden.size(), 5u);
    // The length is given because the text begins with a zero byte; without it the string would be
    // empty. The first four bytes are the magic number 0xFA117800, lowest byte first, and the
    // fifth is the file version.
    EXPECT_EQ(golden.substr(0, 5), std::string("\x00\x78\x11\xFA\x01", 5));

    const auto user = Parse(golden);
    EXPECT_EQ(user.uuid_, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(user.rankId_, "rank.skater");
    EXPECT_EQ(user.round_, 12);
    EXPECT_TRUE(user.roundActive_);
    EXPECT_EQ(user.stats_.at("tricks").value_, 42);
    // For a per-round companion this field is the round number, here equal to round_, and not a
    // day.
    EXPECT_EQ(user.stats_.at("tricks_per_round").roundDay_, 12);
    EXPECT_EQ(user.stats_.at("distance_travelled").value_, 1'234'567);
    const auto& daily = user.achs_.at("daily");
    // The day number is year * 365 + day of year. 2 March 2026 is day 31 + 28 + 2 = 61, which
    // gives 739551.
    EXPECT_EQ(daily.dayWeekMonth_, 2026 * 365 + 61);
    EXPECT_EQ(daily.completedAchs_.at("daily.tricks").date_, MissionsCalendar::FromUtc(2026, 3, 2, 9, 30));
    EXPECT_EQ(daily.inProgressAchs_.at("daily.coins").statBases_.at("coins_collected"), 150);
    EXPECT_EQ(user.achs_.at("once").inProgressAchs_.at("once.grind").statBases_.size(), 2u);
    EXPECT_EQ(user.lastProcessed_, MissionsCalendar::FromUtc(2026, 3, 2, 9, 30));

    // Writing back the same bytes shows that no field is lost or reordered. It holds because the
    // fixture stores its map entries in key order, as std::map writes them.
    EXPECT_EQ(Write(user), golden);
}

// Loads records of earlier versions and expects the fields they lack to be empty. The result is
// compared with a second fixture, because Save writes the current layout and cannot reproduce the
// old bytes.
TEST(MissionsProgressFile, OlderSetAndMissionRecordsLoadAndSaveInTheCurrentLayout)
{
    const auto user = Parse(ReadServicesFixture("progress_old_records.bin"));
    const auto& legacy = user.achs_.at("legacy");
    EXPECT_EQ(legacy.dayWeekMonth_, -1); // i32 FF FF FF FF, sign-extended
    // The older set layouts have no list of missions in progress, and the older mission layout has
    // no base values.
    EXPECT_TRUE(legacy.inProgressAchs_.empty());
    EXPECT_TRUE(legacy.completedAchs_.at("legacy.first").statBases_.empty());
    EXPECT_EQ(user.achs_.at("weekly").dayWeekMonth_, 10);

    EXPECT_EQ(Write(user), ReadServicesFixture("progress_old_records_resaved.bin"));
}

// Pins the smallest possible file, 7 + 8 + 1 + 4 + 4 + 8 = 32 bytes. An empty text takes a single
// length byte, and an empty map just its four-byte count.
TEST(MissionsProgressFile, EmptyRecordWritesNoStatisticsAndNoSets)
{
    const std::string bytes = Write(GameServices::User());
    // magic, version, two empty texts, round 0, flag 0, statCount 0, setCount 0, ticks 0.
    EXPECT_EQ(bytes, std::string("\x00\x78\x11\xFA\x01\x00\x00", 7) + std::string(8, '\0') + std::string(1, '\0') +
                         std::string(4, '\0') + std::string(4, '\0') + std::string(8, '\0'));
}

TEST(MissionsProgressFile, DamagedRecordsAreReadErrors)
{
    const std::string golden = ReadServicesFixture("progress_current.bin");
    std::string laterStat = golden;
    // The key is six characters long and the record follows directly, starting with its version.
    // find() stops at the statistic, since statistics are stored before the sets and their mission
    // names.
    laterStat[laterStat.find("tricks") + 6] = 2; // the statistic's version byte
    std::string badTicks = golden;
    // lastProcessed_ is the last field written, so the final eight bytes are its ticks.
    for (std::size_t i = golden.size() - 8; i < golden.size(); ++i) {
        badTicks[i] = '\xFF'; // lastProcessed -1
    }
    std::string negativeCount = golden;
    // Header 5, length byte and uuid 1 + 32, length byte and rank id 1 + 11, round 8 and open flag
    // 1: the count of statistics starts at byte 59.
    const std::size_t statCount = 5 + 1 + 32 + 1 + 11 + 8 + 1;
    // The count is stored lowest byte first, so its fourth byte carries the sign, and 0x80 there
    // makes the number negative.
    negativeCount[statCount + 3] = '\x80';
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", golden.substr(0, golden.size() - 3)},
        {"text running past the end", golden.substr(0, 20)},
        {"later statistic version", laterStat},
        {"date out of range", badTicks},
        {"negative count", negativeCount},
        {"wrong magic", "\x01" + golden.substr(1)},
        {"later file version", golden.substr(0, 4) + "\x02" + golden.substr(5)},
    };
    // Whatever the damage, the error has to be a std::runtime_error. The 20-byte case stops 14
    // characters into the 32-character uuid.
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(Parse(bytes), std::runtime_error);
    }
}

// Follows the save count through a start with a round still open. Loading writes nothing,
// StartRound closes the old round with one save, and EndRound adds the second.
TEST(MissionsProgressFile, InitializeLoadsTheFinalFileAndEndRoundWritesIt)
{
    MissionsTestWorld world;
    world.files[world.Final()] = ReadServicesFixture("progress_current.bin");
    ASSERT_TRUE(world.Start(kOneRank));
    EXPECT_EQ(GameServices::user()->uuid_, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(world.saves, 0);
    GameServices::StartRound(); // the stored round was still open: it is ended and written first
    EXPECT_EQ(world.saves, 1);
    // Copied now, because the next save moves this content to the backup and puts new bytes in its
    // place.
    const std::string firstWrite = world.files[world.Final()];
    EXPECT_EQ(Parse(firstWrite).stats_.at("rounds").value_, 13);
    GameServices::EndRound();
    EXPECT_EQ(world.saves, 2);
    // The stored progress was in round 12; the round opened after it was closed is number 13.
    EXPECT_EQ(Parse(world.files[world.Final()]).round_, 13);
    EXPECT_EQ(world.files[world.Final()], SavedUserBytes());
    EXPECT_EQ(world.files[world.Backup()], firstWrite); // the previous final file
}

// A new user exists in memory alone until a round ends, so starting the game without playing
// leaves no files.
TEST(MissionsProgressFile, NewUserStartsOnTheFirstRankAndIsWrittenAtTheFirstRoundsEnd)
{
    MissionsTestWorld world;
    ASSERT_TRUE(world.Start(kOneRank));
    const auto* user = GameServices::user();
    EXPECT_EQ(user->uuid_, std::string(32, '0'));
    EXPECT_EQ(user->rankId_, "rank.rookie");
    EXPECT_EQ(user->round_, 0);
    EXPECT_EQ(user->lastProcessed_, world.now);
    EXPECT_TRUE(world.files.empty());
    GameServices::StartRound();
    GameServices::EndRound();
    ASSERT_TRUE(world.files.contains(world.Final()));
    // The test never queues "logged_in" itself. The service counts the start, and the change waits
    // in the queue until the first round ends.
    EXPECT_EQ(Parse(world.files[world.Final()]).stats_.at("logged_in").value_, 1);
}

// A file of a later version cannot be read by this build but may be good progress, so it is copied
// aside unchanged before anything can replace it.
TEST(MissionsProgressFile, ForeignFinalFileFallsBackAndIsKeptAside)
{
    const std::string golden = ReadServicesFixture("progress_current.bin");
    const std::string foreign = golden.substr(0, 4) + "\x02" + golden.substr(5); // a later version
    {
        SCOPED_TRACE("backup holds the progress");
        MissionsTestWorld world;
        world.files[world.Final()] = foreign;
        world.files[world.Backup()] = golden;
        ASSERT_TRUE(world.Start(kOneRank));
        EXPECT_EQ(GameServices::user()->uuid_, "0123456789abcdef0123456789abcdef");
        ASSERT_EQ(world.KeptAside().size(), 1u);
        EXPECT_EQ(world.files[world.folder / world.KeptAside()[0]], foreign);
    }
    {
        SCOPED_TRACE("nothing else: a new user, and the foreign file survives two saves");
        MissionsTestWorld world;
        world.files[world.Final()] = foreign;
        ASSERT_TRUE(world.Start(kOneRank));
        EXPECT_EQ(GameServices::user()->uuid_, std::string(32, '0'));
        EXPECT_EQ(GameServices::user()->rankId_, "rank.rookie");
        // Two saves matter here: the first would move the foreign file to the backup and the
        // second would drop it from there, if it had not been kept aside.
        EXPECT_TRUE(GameServices::Save());
        EXPECT_TRUE(GameServices::Save());
        ASSERT_EQ(world.KeptAside().size(), 1u);
        EXPECT_EQ(world.files[world.folder / world.KeptAside()[0]], foreign);
    }
}

// Each row sets up the files and names the expected message, the progress in use, the file kept
// aside and whether saving still works. Saving is refused in two cases: the newest file cannot be
// read at all, or a damaged one cannot be copied aside. In both, a save could destroy the sole
// copy.
TEST(MissionsProgressFile, RefusedOrUnreadableProgressIsToldOnceAndNeverRotatedAway)
{
    const std::string golden = ReadServicesFixture("progress_current.bin");
    const std::string damaged = golden.substr(0, 30);
    struct Case {
        const char* name;
        std::optional<std::string> final, backup;
        bool finalUnreadable, copyFails;
        const char* problem;
        const char* uuid;                  ///< of the progress in use
        std::optional<std::string> aside;  ///< the one file kept aside
        bool saves;
    } cases[] = {
        {"a damaged newest file, a good backup", damaged, golden, false, false, "save.missionsdamagedrestored",
         "0123456789abcdef0123456789abcdef", damaged, true},
        {"a damaged newest file alone", damaged, std::nullopt, false, false, "save.missionsdamagedlost",
         "00000000000000000000000000000000", damaged, true},
        {"no newest file, a damaged backup", std::nullopt, damaged, false, false, "save.missionsdamagedlost",
         "00000000000000000000000000000000", damaged, true},
        {"an unreadable newest file", golden, golden, true, false, "save.missionsunreadable",
         "0123456789abcdef0123456789abcdef", std::nullopt, false},
        {"a damaged file that cannot be copied aside", damaged, std::nullopt, false, true, "save.missionsnotkept",
         "00000000000000000000000000000000", std::nullopt, false},
        {"good progress", golden, std::nullopt, false, false, "", "0123456789abcdef0123456789abcdef", std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionsTestWorld world;
        if (c.final) world.files[world.Final()] = *c.final;
        if (c.backup) world.files[world.Backup()] = *c.backup;
        if (c.finalUnreadable) world.unreadable.insert(world.Final());
        // Replaces the copy function after the world is created and before Start, since keeping a
        // file aside happens while loading.
        if (c.copyFails) MissionsEnvironment::Get().copyFile = [](const auto&, const auto&) { return false; };
        ASSERT_TRUE(world.Start(kOneRank));
        EXPECT_EQ(GameServices::LoadProblem(), c.problem);
        EXPECT_EQ(GameServices::user()->uuid_, c.uuid);
        // Three rounds with an extra Save each give more writes than there are places in the
        // rotation, so a file left in it would be gone by the end.
        for (int round = 0; round < 3; ++round) {
            GameServices::StartRound();
            GameServices::EndRound();
            EXPECT_EQ(GameServices::Save(), c.saves);
        }
        const auto kept = world.KeptAside();
        ASSERT_EQ(kept.size(), c.aside ? 1u : 0u);
        if (c.aside) {
            EXPECT_EQ(world.files[world.folder / kept[0]], *c.aside) << "rotated away by the saves";
        }
        // Where saving is refused, the newest file must still hold its first bytes after all those
        // attempts.
        if (!c.saves && c.final) {
            EXPECT_EQ(world.files[world.Final()], *c.final) << "overwritten";
        }
    }
}

// The damaged final file is refused, and the complete temporary copy beside it supplies round 12.
// No backup exists, so the progress can have come from nowhere else.
TEST(MissionsProgressFile, TemporaryCopyIsUsedWhenTheFinalFileIsDamaged)
{
    MissionsTestWorld world;
    const std::string golden = ReadServicesFixture("progress_current.bin");
    world.files[world.Final()] = golden.substr(0, 30);
    world.files[world.Temp()] = golden;
    ASSERT_TRUE(world.Start(kOneRank));
    EXPECT_EQ(GameServices::user()->round_, 12);
    EXPECT_EQ(world.KeptAside().size(), 1u);
}

// Unreadable differs from damaged: the content is unknown and may be good. The player goes on with
// a new user in memory, but neither EndRound nor an explicit Save writes over the file.
TEST(MissionsProgressFile, UnreadableFileIsNeverOverwritten)
{
    MissionsTestWorld world;
    world.files[world.Final()] = ReadServicesFixture("progress_current.bin");
    world.unreadable.insert(world.Final());
    ASSERT_TRUE(world.Start(kOneRank));
    EXPECT_EQ(GameServices::user()->uuid_, std::string(32, '0'));
    GameServices::StartRound();
    GameServices::EndRound();
    EXPECT_FALSE(GameServices::Save());
    EXPECT_EQ(world.saves, 0);
    EXPECT_EQ(world.files[world.Final()], ReadServicesFixture("progress_current.bin"));
}

// Runs the same fallback through real encryption and disk files. Shutdown followed by Initialize
// stands for a restart, as it drops the user in memory and loads again from disk.
TEST(MissionsProgressFile, RealEncryptedFilesKeepProgressAcrossStarts)
{
    const std::string golden = ReadServicesFixture("progress_current.bin");
    const std::string foreign = golden.substr(0, 4) + "\x02" + golden.substr(5);
    MissionsTestWorld world;
    world.UseRealFiles();
    ASSERT_TRUE(world.Start(kOneRank));
    GameServices::StartRound();
    GameServices::AddStatMod("tricks", GameServices::StatOp::Add, 7);
    GameServices::EndRound();
    // Saves finish in the background, so the file may not be there until this returns.
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    // The false argument reads the bytes as they lie on disk. They must not begin with the plain
    // magic number.
    const auto onDisk = Persist::ReadAllBytes(world.Final(), false);
    ASSERT_TRUE(onDisk);
    EXPECT_NE(std::string(onDisk->begin(), onDisk->begin() + 4), golden.substr(0, 4)); // encrypted

    GameServices::Shutdown();
    ASSERT_TRUE(GameServices::Initialize("zorbi"));
    EXPECT_EQ(GameServices::user()->stats_.at("tricks").value_, 7);
    EXPECT_EQ(GameServices::user()->round_, 1);
    GameServices::StartRound();
    GameServices::EndRound(); // the first file becomes the backup
    ASSERT_TRUE(Persist::WaitForPendingSaves());

    // A later version's file in place of the final one: the backup is used, the file kept.
    ASSERT_TRUE(Persist::SaveDataToPath(
        world.Final(), [&](std::ostream& out) { out.write(foreign.data(), static_cast<std::streamsize>(foreign.size())); },
        true));
    GameServices::Shutdown();
    ASSERT_TRUE(GameServices::Initialize("zorbi"));
    // Round 1 shows that the backup was loaded: the newer file, now replaced, had already reached
    // round 2.
    EXPECT_EQ(GameServices::user()->round_, 1);
    EXPECT_EQ(GameServices::user()->stats_.at("tricks").value_, 7);
    ASSERT_EQ(world.KeptAside().size(), 1u);
    const auto kept = Persist::ReadAllBytes(world.folder / world.KeptAside()[0], true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), foreign);
}

// The final file holds round 2 with 12 tricks and the backup round 1 with 7, so the loaded values
// tell which one was used. Flipping any one bit of the final file must make it be refused, not
// load as slightly different progress.
TEST(MissionsProgressFile, NoSingleBitFlipLoadsAsOtherProgress)
{
    MissionsTestWorld world;
    world.UseRealFiles();
    ASSERT_TRUE(world.Start(kOneRank));
    GameServices::StartRound();
    GameServices::AddStatMod("tricks", GameServices::StatOp::Add, 7);
    GameServices::EndRound();
    GameServices::StartRound();
    GameServices::AddStatMod("tricks", GameServices::StatOp::Add, 5);
    GameServices::EndRound(); // the first round's file becomes the backup
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    auto image = *Persist::ReadAllBytes(world.Final(), false);
    for (size_t bit = 0; bit < image.size() * 8; ++bit) {
        image[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        ASSERT_TRUE(Persist::WriteAllBytes(world.Final(), image, false));
        // The same XOR again restores the bit, so each pass tests exactly one flipped bit.
        image[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        GameServices::Shutdown();
        ASSERT_TRUE(GameServices::Initialize("zorbi"));
        const auto* user = GameServices::user();
        EXPECT_TRUE(user->round_ == 1 && user->stats_.at("tricks").value_ == 7)
            << "bit " << bit << " loads as round " << user->round_ << " instead of the backup";
        // Each refused file is kept aside, so these are cleared to stop one from piling up per
        // bit. No round is played in the loop, which leaves the backup as it was.
        for (const auto& name : world.KeptAside()) {
            std::filesystem::remove(world.folder / name);
        }
    }
    ASSERT_TRUE(Persist::WriteAllBytes(world.Final(), image, false));
    GameServices::Shutdown();
    ASSERT_TRUE(GameServices::Initialize("zorbi"));
    // A control for the loop: 7 + 5 = 12 comes back from the intact image, so it was the flipped
    // bit that caused each fallback and not the way the file was written.
    EXPECT_EQ(GameServices::user()->stats_.at("tricks").value_, 12) << "the unflipped file loads";
}

} // namespace
