/*
 * These tests pin down how a GameData profile survives storage: the exact record bytes, the older
 * layouts that still load, the values that get a record refused, and what Load does when a save is
 * damaged, unreadable or cut short by a kill. Record and LoadRecord work on the plain record in
 * memory, while the other tests go through Save and Load on the .dat file and its .old backup.
 * Save only queues the work, so tests call Persist::WaitForPendingSaves before they look at the
 * files. The DISABLED_ tests are child programs: a parent test forks, re-executes this binary with
 * an environment variable naming the folder, and then loads what the child left.
 */
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "core/DurableFile.h"
#include "core/GameDataTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened records a non-fatal failure and yields an empty string, so the
// caller carries on with no bytes.
std::string FixtureBytes(const std::string& name) {
    std::ifstream in(std::string(ZS_FIXTURES_DIR) + "/core/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives the bare record as SaveData writes it, before the encryption that the save file adds.
std::string Record(const GameData& profile) {
    std::ostringstream out(std::ios::binary);
    profile.SaveData(out);
    return out.str();
}

// Folds both ways of refusing a record, a false return and a std::exception, into false. After a
// refusal the profile may be partly filled, so callers use a new one for each attempt.
bool LoadRecord(GameData& profile, const std::string& bytes) {
    std::istringstream in(bytes, std::ios::binary);
    try {
        return profile.LoadData(in);
    } catch (const std::exception&) {
        return false;
    }
}

/// The profile that the fixture of layout 0.<minor> holds (its generator's values), with the
/// fresh profile's values for what that layout lacks.
GameData FixtureProfile(int minor) {
    // Starting from a default profile is what supplies the values an older layout lacks. For minor
    // 6, for example, powerupLevels and runCount stay at their defaults because both blocks below
    // are skipped.
    GameData p;
    p.flags = 0x0D;
    p.prizesCollected = 3;
    p.presentsCollected = 17;
    p.presentLastAwardedTime = 638400000000000000;
    if (minor >= 12) {
        p.presentsForSeasonCollected = 5;
        p.presentForSeasonLastAwardedTime = 638410000000000000;
        p.presentsForSeasonIdentifier = 638390000000000000;
        p.presentsForSeasonCollectedStreak = 2;
    }
    p.coinsSpentPrizes = 101, p.coinsSpentProducts = 102, p.coinsCollectedTotal = 103, p.coinsByAd = 104;
    p.coinsByPresent = 105, p.coinsByMission = 106, p.coinsPurchased = 107;
    p.keysSpentRevives = 201, p.keysSpentPrizes = 202, p.keysSpentProducts = 203, p.keysCollectedTotal = 204;
    p.keysByAd = 205, p.keysByPresent = 206, p.keysByMission = 207, p.keysPurchased = 208;
    p.characterIndex = 1;
    p.costumePartsIndex[0] = {1, 2, 3, 4};
    if (minor >= 9) {
        p.costumePartsIndex[1] = {21, 22, 23, 24};
    }
    // Layouts from 0.11 on carry 24 bytes, older ones 16. The values run from 0x11 to 0x28, or to
    // 0x20 for the short form, so a shifted or missing byte shows up in the comparison.
    for (size_t i = 0; i < (minor >= 11 ? 24u : 16u); ++i) {
        p.costumePartsUnlocked[i] = static_cast<uint8_t>(0x11 + i);
    }
    const bool both = minor >= 9;
    // Before layout 0.9 only the first entry of each pair was stored. The second then falls back
    // to 0, except for special boards, where -1 stands for none.
    p.trucksIndex = {2, both ? 7 : 0};
    p.trucksUnlocked = {0x05, 0, 0, 0x80};
    p.deckIndex = {3, both ? 8 : 0};
    p.decksUnlocked = {0x09, 0x01, 0, 0};
    p.graphicIndex = {4, both ? 9 : 0};
    p.graphicsUnlocked = {1, 2, 3, 4, 5, 6, 7, 8};
    p.specialBoardsIndex = {5, both ? 6 : -1};
    p.specialBoardsUnlocked = {0x21, 0x22, static_cast<uint8_t>(minor >= 10 ? 0x23 : 0)};
    // Both distances have exact float representations, so comparing profiles with == is reliable
    // after a round trip.
    p.travelledDistanceMax = 1234.5f;
    p.travelledDistanceTotal = 98765.25f;
    if (minor >= 7) {
        p.powerupLevels = {2, 3, 4, 5};
    }
    if (minor >= 8) {
        // The value needs more than 32 bits: a reader that kept only the lower half would give 7.
        p.runCount = 0x0000000100000007;
    }
    return p;
}

using SaveFileTest = GameDataTest;

TEST_F(SaveFileTest, EveryLayoutFixtureLoadsFieldForField) {
    for (int minor = 6; minor <= 12; ++minor) {
        SCOPED_TRACE("layout 0." + std::to_string(minor));
        GameData loaded;
        ASSERT_TRUE(LoadRecord(loaded, FixtureBytes("savegame_v0_" + std::to_string(minor) + ".bin")));
        const GameData expected = FixtureProfile(minor);
        // These fields depend on the layout, so they are compared one by one to name the culprit.
        // The whole-profile comparison at the end catches a difference in the rest.
        EXPECT_EQ(loaded.costumePartsIndex, expected.costumePartsIndex);
        EXPECT_EQ(loaded.specialBoardsIndex, expected.specialBoardsIndex);
        EXPECT_EQ(loaded.powerupLevels, expected.powerupLevels);
        EXPECT_EQ(loaded.runCount, expected.runCount);
        EXPECT_EQ(loaded.presentsForSeasonCollectedStreak, expected.presentsForSeasonCollectedStreak);
        EXPECT_EQ(loaded, expected) << "some other field differs";
    }
}

TEST_F(SaveFileTest, TheCurrentLayoutIsWrittenByteForByte) {
    const auto record = Record(FixtureProfile(12));
    EXPECT_EQ(record.size(), 247u);
    // The explicit length of 4 matters because the marker contains a zero byte; without it the
    // string would end after two characters. The same marker closes the record at bytes 243 to
    // 246.
    EXPECT_EQ(record.substr(0, 4), std::string("\xD1\xFA\x00\x16", 4));
    EXPECT_EQ(record.substr(243), std::string("\xD1\xFA\x00\x16", 4));
    EXPECT_EQ(record, FixtureBytes("savegame_v0_12.bin"));
}

TEST_F(SaveFileTest, TheEncryptedFixtureLoadsAsTheSaveFile) {
    fs::copy_file(std::string(ZS_FIXTURES_DIR) + "/core/savegame_v0_12.dat", SaveFile(".dat"));
    bool raised = false;
    // Load has to run this callback before it returns, since the flag is checked right afterwards.
    GameData::gameLoaded.push_back([&] { raised = true; });
    ASSERT_TRUE(GameData::Load());
    EXPECT_TRUE(raised);
    EXPECT_FALSE(GameData::IsNewSaveGame());
    EXPECT_EQ(*GameData::current, FixtureProfile(12));
}

TEST_F(SaveFileTest, AFreshProfileRoundTripsAndTwoSavesDifferButBothLoad) {
    // Each byte of this number is different, so swapped or dropped bytes would be noticed. The run
    // count below has its top bit set, which a signed or narrower reading would not preserve.
    GameData::current->presentsForSeasonIdentifier = INT64_C(0x7123456789ABCDEF);
    GameData::current->runCount = UINT64_C(0xF000000000000001);
    const GameData saved = *GameData::current;
    ASSERT_TRUE(GameData::Save());
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    // Passing false reads the stored bytes as they are, still encrypted, which is what the size
    // and IV checks need.
    const auto first = Persist::ReadAllBytes(SaveFile(".dat"), false);
    ASSERT_TRUE(GameData::Save());
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    const auto second = Persist::ReadAllBytes(SaveFile(".dat"), false);
    ASSERT_TRUE(first && second);
    // The size fits a 16-byte IV followed by the 247-byte record padded to 256 bytes.
    EXPECT_EQ(first->size(), 272u);
    EXPECT_NE(*first, *second) << "every write has a fresh IV";
    // The second save moved the first into .old, and the profile did not change in between, so
    // both files must give the same values.
    for (const char* file : {".dat", ".old"}) {
        GameData loaded;
        EXPECT_TRUE(Persist::LoadDataFromPath(SaveFile(file), [&](std::istream& in) { return loaded.LoadData(in); },
                                              true));
        EXPECT_EQ(loaded, saved) << file;
    }
    ASSERT_TRUE(GameData::Load());
    EXPECT_EQ(*GameData::current, saved);
}

TEST_F(SaveFileTest, BadRecordsAreRejected) {
    const auto good = FixtureBytes("savegame_v0_12.bin");
    // The version follows the four marker bytes as two little-endian 16-bit numbers, major first.
    // Version 0.13 thus becomes the bytes 0, 0, 13, 0.
    auto withVersion = [&](uint16_t major, uint16_t minor) {
        auto bytes = good;
        bytes[4] = static_cast<char>(major), bytes[5] = static_cast<char>(major >> 8);
        bytes[6] = static_cast<char>(minor), bytes[7] = static_cast<char>(minor >> 8);
        return bytes;
    };
    auto withByte = [&](size_t at, char value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Overwrites eight bytes in little-endian order. The cast to unsigned makes the shifts work on
    // the plain bit pattern, so -1 becomes eight 0xFF bytes.
    auto withTicks = [&](size_t at, int64_t ticks) {
        auto bytes = good;
        for (size_t i = 0; i < 8; ++i) {
            bytes[at + i] = static_cast<char>(static_cast<uint64_t>(ticks) >> (8 * i));
        }
        return bytes;
    };
    // Each case changes one thing in a record that otherwise loads, so the refusal can be put down
    // to that change. The two versions 0.5 and 0.13 lie just outside the supported range of 0.6 to
    // 0.12.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"version 0.5", withVersion(0, 5)},
        {"version 0.13", withVersion(0, 13)},
        {"major version 1", withVersion(1, 12)},
        {"leading magic", withByte(0, 0)},
        {"trailing magic", withByte(246, 0)},
        {"daily present time past the calendar", withTicks(20, Ticks::MAX_VALUE + 1)},
        {"seasonal present time negative", withTicks(32, -1)},
        {"trailing bytes missing", good.substr(0, 243)},
    };
    for (const auto& [name, bytes] : cases) {
        GameData profile;
        EXPECT_FALSE(LoadRecord(profile, bytes)) << name;
    }
    // Tries each proper prefix, from the empty record up to 246 of the 247 bytes. A record cut at
    // any point must be refused rather than loaded with defaults for the rest.
    for (size_t length = 0; length < good.size(); ++length) {
        GameData profile;
        EXPECT_FALSE(LoadRecord(profile, good.substr(0, length))) << "cut at " << length;
    }
}

TEST_F(SaveFileTest, ADamagedSaveFallsBackWithoutMixingAttempts) {
    // The final file parses all the way to a wrong trailing magic, after filling the seasonal
    // block; the backup is an older layout without that block. What loads is the backup alone.
    GameData broken = FixtureProfile(12);
    auto bytes = Record(broken);
    bytes.back() = 0;
    // The last argument asks for the encrypted form that Load expects. The span only views the
    // string's bytes, so the string has to outlive the call.
    ASSERT_TRUE(Persist::WriteAllBytes(SaveFile(".dat"), std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), true));
    const auto old = FixtureBytes("savegame_v0_8.bin");
    ASSERT_TRUE(Persist::WriteAllBytes(SaveFile(".old"), std::span(reinterpret_cast<const uint8_t*>(old.data()), old.size()), true));
    ASSERT_TRUE(GameData::Load());
    EXPECT_EQ(*GameData::current, FixtureProfile(8));
    // The broken file carried a streak of 2, so a 0 here shows that nothing of the rejected
    // attempt leaked into the result.
    EXPECT_EQ(GameData::current->presentsForSeasonCollectedStreak, 0);
}

TEST_F(SaveFileTest, NoLoadableFileGivesAFreshProfileThatSaves) {
    // The text is encrypted properly and can be read back, but it is no record. Such a file counts
    // as rejected rather than unreadable, which is why saving stays unlocked below.
    ASSERT_TRUE(Persist::WriteAllText(SaveFile(".dat"), "not a profile", true));
    EXPECT_FALSE(GameData::Load());
    EXPECT_TRUE(GameData::IsNewSaveGame());
    EXPECT_EQ(*GameData::current, GameData());
    EXPECT_FALSE(GameData::IsSaveLocked());
    ASSERT_TRUE(GameData::Save());
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    EXPECT_EQ(Persist::ReadAllText(SaveFile(".old"), true), "not a profile") << "the bad file is kept as backup";
    EXPECT_TRUE(GameData::Load());
}

TEST_F(SaveFileTest, AnUnreadableSaveIsNeverOverwrittenByAFreshProfile) {
    // A directory in the file's place makes reading fail whatever rights the test user has, root
    // included.
    fs::create_directories(SaveFile(".dat"));  // a save file that cannot be read
    EXPECT_FALSE(GameData::Load());
    // Load returns false yet still leaves a usable fresh profile in memory. The lock is what keeps
    // that profile from replacing a save that may be intact but could not be read.
    EXPECT_TRUE(GameData::IsLoaded());
    EXPECT_TRUE(GameData::IsSaveLocked());
    EXPECT_FALSE(GameData::Save());
    // A refused Save must not rotate files either, so no backup may appear.
    EXPECT_FALSE(fs::exists(SaveFile(".old")));
    fs::remove(SaveFile(".dat"));
    EXPECT_FALSE(GameData::Load());
    EXPECT_FALSE(GameData::IsSaveLocked()) << "a missing file is a new game";
}

TEST_F(SaveFileTest, FieldsOutsideTheirRangesRejectTheRecord) {
    // The limits follow from the size of the unlock sets: 4 bytes for trucks make 32 the first
    // index outside, 8 bytes for graphics make it 64, and 3 bytes for special boards make it 24.
    // NaN needs its own case because a check such as "less than zero" is false for it.
    const std::vector<std::pair<const char*, std::function<void(GameData&)>>> cases = {
        {"unknown flag", [](GameData& p) { p.flags |= 0x10; }},
        {"third character", [](GameData& p) { p.characterIndex = 2; }},
        {"negative character", [](GameData& p) { p.characterIndex = -1; }},
        {"costume past the bit set", [](GameData& p) { p.costumePartsIndex[1][3] = 48; }},
        {"negative costume", [](GameData& p) { p.costumePartsIndex[0][0] = -1; }},
        {"truck past the bit set", [](GameData& p) { p.trucksIndex[0] = 32; }},
        {"graphic past the bit set", [](GameData& p) { p.graphicIndex[1] = 64; }},
        {"special board below none", [](GameData& p) { p.specialBoardsIndex[0] = -2; }},
        {"special board past the bit set", [](GameData& p) { p.specialBoardsIndex[1] = 24; }},
        {"negative coin ledger", [](GameData& p) { p.coinsCollectedTotal = -5; }},
        {"negative key ledger", [](GameData& p) { p.keysSpentRevives = INT32_MIN; }},
        {"negative presents", [](GameData& p) { p.presentsCollected = -1; }},
        {"distance not a number", [](GameData& p) { p.travelledDistanceTotal = std::nanf(""); }},
        {"negative distance", [](GameData& p) { p.travelledDistanceMax = -1; }},
        {"power-up above the top level", [](GameData& p) { p.powerupLevels[2] = 6; }},
    };
    GameData loaded;
    // Without this check, a fixture that failed to load for some other reason would make all the
    // cases below pass.
    ASSERT_TRUE(LoadRecord(loaded, Record(FixtureProfile(12)))) << "the unchanged fixture loads";
    for (const auto& [name, change] : cases) {
        GameData profile = FixtureProfile(12);
        change(profile);
        GameData again;
        // SaveData writes the bad value as it is; the refusal has to come from LoadData.
        EXPECT_FALSE(LoadRecord(again, Record(profile))) << name;
    }
}

/// Saves two profiles through the game, so the final file holds the second and the backup the
/// first; returns them.
std::pair<GameData, GameData> SaveTwoProfiles() {
    GameData::current->runCount = 1;
    GameData::current->coinsCollectedTotal = 500;
    const GameData first = *GameData::current;
    // EXPECT is used here because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(GameData::Save());
    // The first save must be on disk before the next one starts, so that the second rotates it
    // into the backup.
    EXPECT_TRUE(Persist::WaitForPendingSaves());
    GameData::current->runCount = 2;
    GameData::current->coinsCollectedTotal = 800;
    const GameData second = *GameData::current;
    EXPECT_TRUE(GameData::Save());
    EXPECT_TRUE(Persist::WaitForPendingSaves());
    return {first, second};
}

TEST_F(SaveFileTest, NoSingleBitFlipOfTheSaveLoadsAsOtherValues) {
    const auto [first, second] = SaveTwoProfiles();
    auto image = *Persist::ReadAllBytes(SaveFile(".dat"), false);
    ASSERT_EQ(image.size(), 272u) << "the file keeps its layout";
    const auto flipped = SaveFile(".dat");
    size_t fellBack = 0;
    for (size_t bit = 0; bit < image.size() * 8; ++bit) {
        // Bit 10, for example, is bit 2 of byte 1, so byte 1 is XORed with 0x04.
        image[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        ASSERT_TRUE(Persist::WriteAllBytes(flipped, image, false));
        // The same XOR undoes the flip, so the files written differ from the good image in exactly
        // one bit.
        image[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        GameData loaded;
        const auto load = Persist::LoadProtected(
            SaveFile(".dat"), SaveFile(".tmp"), SaveFile(".old"),
            [&](std::istream& in) {
                // The loader can run once for each candidate file, so it starts from a clean
                // profile to keep fields of a rejected file out of the next attempt.
                loaded = GameData();
                return loaded.LoadData(in);
            },
            true);
        // The two results are separate: the final file must be refused by itself, while the load
        // as a whole succeeds through the backup.
        EXPECT_EQ(load.finalFile, Persist::LoadOutcome::Rejected) << "bit " << bit;
        ASSERT_EQ(load.outcome, Persist::LoadOutcome::Loaded) << "bit " << bit;
        if (loaded == first) {
            ++fellBack;
        } else {
            ADD_FAILURE() << "bit " << bit << " loads as other values (" << loaded.runCount << " runs, "
                          << loaded.coinsCollectedTotal << " coins)";
        }
    }
    // All 272 * 8 = 2176 flips must have ended at the backup.
    EXPECT_EQ(fellBack, image.size() * 8);
    ASSERT_TRUE(Persist::WriteAllBytes(flipped, image, false));
    ASSERT_TRUE(GameData::Load());
    EXPECT_EQ(*GameData::current, second) << "the unflipped file still loads";
    EXPECT_EQ(GameData::LoadProblem(), "");
}

// Directory iteration has no defined order, so an index into the result means something only once
// the caller has checked that there is a single entry.
std::vector<fs::path> KeptAside(const fs::path& folder) {
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".damaged") {
            aside.push_back(entry.path());
        }
    }
    return aside;
}

TEST_F(SaveFileTest, ADamagedSaveIsKeptAsideAndReportedAndSavesGoOn) {
    const auto [first, second] = SaveTwoProfiles();
    auto image = *Persist::ReadAllBytes(SaveFile(".dat"), false);
    // One flipped bit inside the encrypted part is enough to have the file refused.
    image[100] ^= 0x04;
    ASSERT_TRUE(Persist::WriteAllBytes(SaveFile(".dat"), image, false));
    ASSERT_TRUE(GameData::Load());
    EXPECT_EQ(*GameData::current, first) << "the backup";
    EXPECT_EQ(GameData::LoadProblem(), "save.damagedrestored");
    EXPECT_FALSE(GameData::IsSaveLocked());
    const auto aside = KeptAside(folder);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename(), "savegame-" + std::to_string(T0) + ".damaged");
    // Saves rotate through two files, .dat and .old, so three saves would push out a damaged file
    // that was still part of that rotation.
    for (int save = 0; save < 3; ++save) {
        ASSERT_TRUE(GameData::Save());
        ASSERT_TRUE(Persist::WaitForPendingSaves());
    }
    EXPECT_EQ(Persist::ReadAllBytes(aside[0], false), image) << "no save rotates the kept file away";
    ASSERT_TRUE(GameData::Load());
    // The problem belongs to the latest load and is gone once a load finds the newest file intact.
    EXPECT_EQ(GameData::LoadProblem(), "");
}

TEST_F(SaveFileTest, ADamagedSaveWithoutBackupIsReportedAndKept) {
    // A single save leaves no backup, so damage to this file leaves nothing to restore and Load
    // gives a fresh profile.
    ASSERT_TRUE(GameData::Save());
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    auto image = *Persist::ReadAllBytes(SaveFile(".dat"), false);
    image[20] ^= 0x80;
    ASSERT_TRUE(Persist::WriteAllBytes(SaveFile(".dat"), image, false));
    EXPECT_FALSE(GameData::Load());
    EXPECT_TRUE(GameData::IsNewSaveGame());
    EXPECT_EQ(GameData::LoadProblem(), "save.damagedlost");
    ASSERT_EQ(KeptAside(folder).size(), 1u);
    EXPECT_EQ(Persist::ReadAllBytes(KeptAside(folder)[0], false), image);
}

TEST_F(SaveFileTest, AnUnreadableNewestSaveLocksSavingEvenWhenTheBackupLoads) {
    const auto [first, second] = SaveTwoProfiles();
    fs::remove(SaveFile(".dat"));
    fs::create_directories(SaveFile(".dat"));  // the newest save, unreadable
    ASSERT_TRUE(GameData::Load());
    EXPECT_EQ(*GameData::current, first);
    // The backup loads, but a newer save may still sit behind the unreadable path. Saving stays
    // locked so that the older values do not replace it.
    EXPECT_TRUE(GameData::IsSaveLocked());
    EXPECT_FALSE(GameData::Save());
    EXPECT_EQ(GameData::LoadProblem(), "save.unreadable");
    EXPECT_TRUE(fs::is_directory(SaveFile(".dat")));
}

TEST_F(SaveFileTest, ASaveWithoutTagsFromAnOlderVersionIsTakenOnce) {
    // Writes through Persist directly instead of GameData::Save, so the file is validly encrypted
    // but gets no entry in the tag list.
    const auto write = [&](const char* extension, const GameData& profile) {
        const auto bytes = Record(profile);
        ASSERT_TRUE(Persist::WriteAllBytes(SaveFile(extension),
                                           std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                           true));
    };
    GameData older = FixtureProfile(12);
    write(".dat", older);
    ASSERT_TRUE(GameData::Load()) << "an untagged set loads";
    EXPECT_EQ(*GameData::current, older);
    GameData::current->runCount = 99;
    const GameData saved = *GameData::current;
    // This save creates the tags and moves the untagged file into .old, where it is listed from
    // then on. An unlisted file is no longer accepted after this.
    ASSERT_TRUE(GameData::Save());
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    ASSERT_TRUE(GameData::Load());
    EXPECT_EQ(*GameData::current, saved);
    GameData forged = FixtureProfile(12);
    forged.coinsPurchased = 1000000;
    write(".dat", forged);
    ASSERT_TRUE(GameData::Load());
    // The forged file replaced the save with run count 99, so the backup is the only listed file
    // left, and it holds the older profile.
    EXPECT_EQ(*GameData::current, older) << "an untagged file in a tagged set is refused; the old one, listed, loads";
}

/// The writer of the kill test, run in a child process of its own (a fork of a process with
/// worker threads would have none of them): saves the profile in a loop with a growing run
/// count, and marks the folder once the first save is on disk.
TEST_F(SaveFileTest, DISABLED_SaveLoopWriter) {
    // The variable is set only by the parent test. Without it the endless loop below would hang a
    // run that includes disabled tests.
    const char* target = std::getenv("ZS_SAVE_LOOP_DIR");
    if (target == nullptr) {
        GTEST_SKIP() << "run by AKilledSaveLoopNeverLeavesTheProfileUnloadable";
    }
    GameData::SetSaveGamePath(target);
    (void)GameData::Load();
    // Counting on from the loaded profile makes the run count grow across rounds, which the parent
    // relies on.
    for (uint64_t i = GameData::current->runCount + 1;; ++i) {
        GameData::current->runCount = i;
        ASSERT_TRUE(GameData::Save());
        ASSERT_TRUE(Persist::WaitForPendingSaves());
        // Written only after the wait, so the marker's presence proves that at least one save of
        // this round is complete.
        std::ofstream(std::string(target) + "/started") << i;
    }
}

TEST_F(SaveFileTest, AKilledSaveLoopNeverLeavesTheProfileUnloadable) {
    // The fixed seed repeats the same sequence of delays in each run, though scheduling still
    // moves the exact moment of the kill.
    std::mt19937 random(12345);
    uint64_t lastRun = 0;
    for (int round = 0; round < 8; ++round) {
        // The marker of the previous round would otherwise end the wait before the new child has
        // saved.
        fs::remove(folder / "started");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("ZS_SAVE_LOOP_DIR", folder.c_str(), 1);
            // Runs this same test binary again as a new process, limited to the writer. If that
            // fails, _exit ends the child at once, so it does not go on as a second copy of the
            // test run.
            execl("/proc/self/exe", "core_tests", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=SaveFileTest.DISABLED_SaveLoopWriter", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Polls every 5 ms, for about 10 seconds at most.
        for (int wait = 0; wait < 2000 && !fs::exists(folder / "started"); ++wait) {
            usleep(5000);
        }
        ASSERT_TRUE(fs::exists(folder / "started")) << "the writer never saved";
        // A delay of up to 20 ms lets the kill land at different points of the save loop.
        usleep(random() % 20000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A failed assertion in the writer would end it with an ordinary exit, so death by signal
        // shows that it was still saving.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        ASSERT_TRUE(GameData::Load()) << "round " << round;
        // The child loaded at least the last count and finished one higher save before its marker
        // appeared, so an equal count would mean a completed save was lost.
        EXPECT_GT(GameData::current->runCount, lastRun) << "every round saves more";
        lastRun = GameData::current->runCount;
    }
}

/// Steps of file work left before the step killer ends its process.
std::atomic<int> stepsBeforeKill{0};

/// The writer of the step kill test, in a child process: one acknowledged save, then saves on
/// until the process kills itself right after file step ZS_SAVE_KILL_STEP of what follows.
TEST_F(SaveFileTest, DISABLED_SaveStepKiller) {
    const char* target = std::getenv("ZS_SAVE_STEP_DIR");
    const char* step = std::getenv("ZS_SAVE_KILL_STEP");
    if (target == nullptr || step == nullptr) {
        GTEST_SKIP() << "run by AKillAfterAnyFileStepKeepsTheLastAcknowledgedSave";
    }
    GameData::SetSaveGamePath(target);
    (void)GameData::Load();
    // The temporary stream closes at the end of the statement, so the number is handed to the
    // system before the next save begins.
    const auto acknowledge = [&](uint64_t run) { std::ofstream(std::string(target) + "/acked") << run; };
    GameData::current->runCount += 1;
    ASSERT_TRUE(GameData::Save());
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    acknowledge(GameData::current->runCount);
    // Set after the first save and before the hook is installed, so the steps of the acknowledged
    // save are not counted.
    stepsBeforeKill = std::atoi(step);
    DurableFile::afterStep = [](const char*) {
        // With step 1 the first call brings the counter to 0 and kills the process right there.
        // SIGKILL cannot be caught, so no cleanup runs that could finish the save.
        if (--stepsBeforeKill == 0) {
            ::kill(::getpid(), SIGKILL);
        }
    };
    for (;;) {
        GameData::current->runCount += 1;
        ASSERT_TRUE(GameData::Save());
        ASSERT_TRUE(Persist::WaitForPendingSaves());
        acknowledge(GameData::current->runCount);
    }
}

TEST_F(SaveFileTest, AKillAfterAnyFileStepKeepsTheLastAcknowledgedSave) {
    // A save is ten steps (the temporary file's write, fsync and close; the tag list's write,
    // fsync, close and rename; two renames; the folder's sync): two saves' worth covers a kill
    // after each of them, from a first save into a fresh folder onwards.
    for (int step = 1; step <= 20; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("ZS_SAVE_STEP_DIR", folder.c_str(), 1);
            setenv("ZS_SAVE_KILL_STEP", std::to_string(step).c_str(), 1);
            execl("/proc/self/exe", "core_tests", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=SaveFileTest.DISABLED_SaveStepKiller", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Checking for SIGKILL itself tells the planned kill from a crash, which would also count
        // as death by signal.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        uint64_t acked = 0;
        std::ifstream(folder / "acked") >> acked;
        // A missing or empty file leaves 0, which means the child did not get as far as its first
        // acknowledgement.
        ASSERT_GT(acked, 0u);
        ASSERT_TRUE(GameData::Load());
        EXPECT_GE(GameData::current->runCount, acked) << "never older than the last acknowledged save";
        // The writer waits for each save before it starts another, so at most one can be
        // unacknowledged. With 1 acknowledged, a kill during the next save may leave run count 1
        // or 2, depending on how far it got.
        EXPECT_LE(GameData::current->runCount, acked + 1);
        EXPECT_EQ(GameData::LoadProblem(), "");
    }
}

/// Run in a child process by TheSaveAtExitIsWritten: saves and ends the process at once.
TEST_F(SaveFileTest, DISABLED_SaveThenExit) {
    const char* target = std::getenv("ZS_SAVE_EXIT_DIR");
    if (target == nullptr) {
        GTEST_SKIP() << "run by TheSaveAtExitIsWritten";
    }
    GameData::SetSaveGamePath(target);
    GameData::current->runCount = 77;
    // A refused save leaves through _Exit with code 3, which skips the exit handlers and lets the
    // parent see the failure in the status.
    if (!GameData::Save()) {
        std::_Exit(3);
    }
    // There is deliberately no wait for pending saves here: std::exit runs the exit handlers and
    // static destructors, and the queued save has to be finished during them.
    std::exit(0);
}

TEST_F(SaveFileTest, TheSaveAtExitIsWritten) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("ZS_SAVE_EXIT_DIR", folder.c_str(), 1);
        execl("/proc/self/exe", "core_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=SaveFileTest.DISABLED_SaveThenExit", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Status 0 rules out a refused save (3) and a failed exec (127), so a wrong run count below
    // points to the write at exit.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(GameData::Load());
    EXPECT_EQ(GameData::current->runCount, 77u);
}

} // namespace
