// The save file side of the profile: its files, the layout 0.12 record and the older layouts.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/BinaryReader.h"
#include "core/BinaryWriter.h"
#include "core/DurableFile.h"
#include "core/GameData.h"
#include "core/Persist.h"
#include "engine/application/Application.h"
#include "skater/Powerup.h"

namespace {

// These three variables carry the result of the last Load to IsSaveLocked, LoadProblem and Save.
// Load sets all of them up except the folder, which stays as it was; Save reads the lock and the
// folder before it queues anything.
std::string saveFolder;
bool saveLocked = false;
std::string loadProblem;

// What a load tells the player: keys of the translation tables.
constexpr const char* DAMAGED_RESTORED = "save.damagedrestored";
constexpr const char* DAMAGED_LOST = "save.damagedlost";
constexpr const char* UNREADABLE = "save.unreadable";
constexpr const char* NOT_KEPT = "save.notkept";

// The three names go to Persist together, in the order final, temp, backup, both for saving and
// for loading.
struct SavePaths {
    std::string final, temp, backup;
};

// Needs a non-empty save folder: with an empty one the names would start at the file system root,
// such as "/savegame.dat". Save and HasSaveFile test the folder first, and Load uses the names
// only when it has one.
SavePaths Paths() {
    const std::string base = GameData::GetSaveGamePath() + "/savegame";
    return {base + ".dat", base + ".tmp", base + ".old"};
}

/// Copies a damaged save, byte for byte, to a name of its own that no save rotates away.
bool KeepAside(const std::string& damaged, int64_t stamp) {
    // The raw bytes are copied without being parsed, so a record that LoadData refuses can still
    // be kept whole. A false return makes Load lock saving.
    std::vector<uint8_t> bytes;
    if (DurableFile::ReadAll(damaged, bytes) != DurableFile::ReadStatus::Read) {
        return false;
    }
    const std::string base = GameData::GetSaveGamePath() + "/savegame-" + std::to_string(stamp);
    std::string aside = base + ".damaged";
    std::error_code ignored;
    // Two loads may share a stamp, so a counter finds a free name instead of overwriting an
    // earlier copy. With stamp 500 the names tried are savegame-500.damaged,
    // savegame-500-1.damaged, savegame-500-2.damaged. A failing existence test counts as free and
    // ends the loop.
    for (int n = 1; std::filesystem::exists(aside, ignored); ++n) {
        aside = base + "-" + std::to_string(n) + ".damaged";
    }
    return DurableFile::Write(aside, bytes, true);
}

// A bad time throws instead of returning false, which abandons the record in the middle of
// Load_v_0_X. FieldsInRange therefore has no times to check.
int64_t ReadTicks(BinaryReader& reader) {
    const int64_t ticks = reader.ReadI64();
    if (!Ticks::IsValid(ticks)) {
        throw std::runtime_error("Ticks out of the calendar's range.");
    }
    return ticks;
}

} // namespace

std::string GameData::GetSaveGamePath() {
    // Until a folder is set, the files folder inside the application's data folder.
    if (saveFolder.empty() && !engine::Application::persistentDataPath().empty()) {
        // The derived folder is stored through the setter, so the first call that finds a data
        // folder fixes it and later calls return the stored one. Until then the result is empty
        // and Save refuses.
        SetSaveGamePath((engine::Application::persistentDataPath() / "files").string());
    }
    return saveFolder;
}

void GameData::SetSaveGamePath(const std::string& folder) {
    // A failed creation is not reported here, and the folder is remembered regardless.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    saveFolder = folder;
}

bool GameData::IsSaveLocked() { return saveLocked; }

bool GameData::HasSaveFile() {
    if (GetSaveGamePath().empty()) {
        return false;
    }
    const auto paths = Paths();
    std::error_code ignored;
    return std::filesystem::exists(paths.final, ignored) || std::filesystem::exists(paths.temp, ignored) ||
           std::filesystem::exists(paths.backup, ignored);
}

const std::string& GameData::LoadProblem() { return loadProblem; }

bool GameData::Save(std::function<void(bool written)> onWritten) {
    if (!current || saveLocked || GetSaveGamePath().empty()) {
        return false;
    }
    const auto paths = Paths();
    // The lambda holds a plain pointer that does not keep the profile alive. It relies on SaveData
    // running during this call, since a later Load destroys the object.
    const GameData* profile = current.get();
    return Persist::SaveDataWithBackup(
        paths.final, paths.temp, paths.backup, [profile](std::ostream& out) { profile->SaveData(out); }, true,
        std::move(onWritten));
}

bool GameData::Load() {
    using Outcome = Persist::LoadOutcome;
    // Destroys the old profile, so pointers and references into it, such as the spans from
    // GetEquipped, end here. During the load, current is null.
    current.reset();
    loadProblem.clear();
    std::unique_ptr<GameData> attempt;
    Persist::ProtectedLoad result;
    // This start value stands when there is no folder: nothing loads, a fresh profile is used and
    // saving stays locked until another Load. loadProblem remains empty then, because the message
    // below also asks for a folder.
    result.outcome = result.finalFile = Outcome::Unreadable;
    const bool haveFolder = !GetSaveGamePath().empty();
    const auto paths = Paths();
    if (haveFolder) {
        result = Persist::LoadProtected(
            paths.final, paths.temp, paths.backup,
            [&attempt](std::istream& in) {
                attempt = std::make_unique<GameData>();
                if (!attempt->LoadData(in)) {
                    attempt.reset();
                    return false;
                }
                return true;
            },
            true);
    }
    // The pointer alone proves nothing: when LoadData throws, attempt still holds a half-filled
    // object. Such an object is replaced by a fresh one below.
    const bool loaded = result.outcome == Outcome::Loaded && attempt != nullptr;
    if (!loaded) {
        attempt = std::make_unique<GameData>();
    }
    // A newest save that is there but could not be read must never be rotated away by the
    // saves that follow, whatever loaded instead.
    saveLocked = result.finalFile == Outcome::Unreadable || (!loaded && result.outcome == Outcome::Unreadable);
    if (haveFolder && saveLocked) {
        loadProblem = UNREADABLE;
    }
    // The newest save (the final file, or with none the backup) was refused: keep it aside
    // before any save can rotate it away, and tell the player.
    const std::string* damaged = nullptr;
    // A refused final file is kept even when an older file loaded in its place. The backup is kept
    // only if there is no final file and nothing loaded.
    if (result.finalFile == Outcome::Rejected) {
        damaged = &paths.final;
    } else if (!loaded && result.finalFile == Outcome::Missing && result.backupFile == Outcome::Rejected) {
        damaged = &paths.backup;
    }
    // While saves are locked no save can rotate the damaged file away, so no copy is needed and
    // the "unreadable" message stands.
    if (damaged != nullptr && !saveLocked) {
        const int64_t stamp = services.utcNow ? services.utcNow() : Ticks::NowUtc();
        if (KeepAside(*damaged, stamp)) {
            loadProblem = loaded ? DAMAGED_RESTORED : DAMAGED_LOST;
        } else {
            // Without a copy, the damaged file is the player's last trace of that save, so saving
            // stops even if an older file loaded.
            saveLocked = true;
            loadProblem = NOT_KEPT;
        }
    }
    current = std::move(attempt);
    newSaveGame = !loaded;
    // Subscribers run after current, newSaveGame and the lock are final, so they may read the
    // profile or ask for a save. They must not add to or remove from gameLoaded, as that would
    // invalidate this loop.
    for (const auto& subscriber : gameLoaded) {
        subscriber();
    }
    return loaded;
}

// The order and widths here must match the newest branch of Load_v_0_X step for step, because the
// record holds no field names or lengths. Any change to the layout needs a new minor version and a
// matching branch there.
void GameData::SaveData(std::ostream& out) const {
    BinaryWriter writer(out);
    writer.WriteU32(MAGIC_NONCE);
    writer.WriteU16(VERSION_MAJOR);
    writer.WriteU16(VERSION_MINOR);
    writer.WriteU32(flags);
    writer.WriteI32(prizesCollected);
    writer.WriteI32(presentsCollected);
    writer.WriteI64(presentLastAwardedTime);
    writer.WriteI32(presentsForSeasonCollected);
    writer.WriteI64(presentForSeasonLastAwardedTime);
    writer.WriteI64(presentsForSeasonIdentifier);
    writer.WriteI32(presentsForSeasonCollectedStreak);
    // Fifteen plain integers in a row: swapping two here but not in the reader would load without
    // error and exchange their balances.
    for (const int32_t ledger : {coinsSpentPrizes, coinsSpentProducts, coinsCollectedTotal, coinsByAd,
                                 coinsByPresent, coinsByMission, coinsPurchased, keysSpentRevives, keysSpentPrizes,
                                 keysSpentProducts, keysCollectedTotal, keysByAd, keysByPresent, keysByMission,
                                 keysPurchased}) {
        writer.WriteI32(ledger);
    }
    writer.WriteI32(characterIndex);
    for (const auto& character : costumePartsIndex) {
        for (const int32_t costume : character) {
            writer.WriteI32(costume);
        }
    }
    writer.WriteBytes(costumePartsUnlocked);
    const auto writeBoardList = [&](const std::array<int32_t, 2>& indices, std::span<const uint8_t> owned) {
        writer.WriteI32(indices[0]);
        // The second index is written for each list, used or not, as the reader expects one per
        // character from minor version 9 on.
        writer.WriteI32(indices[1]);
        writer.WriteBytes(owned);
    };
    writeBoardList(trucksIndex, trucksUnlocked);
    writeBoardList(deckIndex, decksUnlocked);
    writeBoardList(graphicIndex, graphicsUnlocked);
    writeBoardList(specialBoardsIndex, specialBoardsUnlocked);
    writer.WriteFloat(travelledDistanceMax);
    writer.WriteFloat(travelledDistanceTotal);
    writer.WriteBytes(powerupLevels);
    writer.WriteU64(runCount);
    // The closing marker lets the reader notice that it lost its place in the record.
    writer.WriteU32(MAGIC_NONCE);
}

bool GameData::LoadData(std::istream& in) {
    BinaryReader reader(in);
    if (reader.ReadU32() != MAGIC_NONCE) {
        return false;
    }
    const uint16_t major = reader.ReadU16();
    const uint16_t minor = reader.ReadU16();
    if (major != 0 || minor < OLDEST_VERSION_MINOR || minor > VERSION_MINOR) {
        return false;
    }
    return Load_v_0_X(reader, 0, minor);
}

bool GameData::Load_v_0_X(BinaryReader& reader, uint16_t major, uint16_t minor) {
    if (major != 0) {
        return false;
    }
    // Older records are shorter: one character before 0.9, 16 costume bytes (32 costumes) up to
    // 0.10, two special board bytes (16 boards) up to 0.9. A 0.6 record thus takes 170 bytes
    // against today's 247. Fields a record lacks keep the values the object had before, so the
    // caller must pass a freshly built profile.
    const size_t characters = minor < 9 ? 1 : 2;
    const size_t costumeBytes = minor <= 10 ? 16 : COSTUME_BYTES;
    const size_t specialBoardBytes = minor <= 9 ? 2 : SPECIAL_BOARD_BYTES;

    flags = reader.ReadU32();
    prizesCollected = reader.ReadI32();
    presentsCollected = reader.ReadI32();
    presentLastAwardedTime = ReadTicks(reader);
    if (minor >= 12) {
        presentsForSeasonCollected = reader.ReadI32();
        presentForSeasonLastAwardedTime = ReadTicks(reader);
        // The season identifier is read as a plain number, so it is not held to the calendar's
        // range.
        presentsForSeasonIdentifier = reader.ReadI64();
        presentsForSeasonCollectedStreak = reader.ReadI32();
    }
    for (int32_t* ledger : {&coinsSpentPrizes, &coinsSpentProducts, &coinsCollectedTotal, &coinsByAd,
                            &coinsByPresent, &coinsByMission, &coinsPurchased, &keysSpentRevives, &keysSpentPrizes,
                            &keysSpentProducts, &keysCollectedTotal, &keysByAd, &keysByPresent, &keysByMission,
                            &keysPurchased}) {
        *ledger = reader.ReadI32();
    }
    characterIndex = reader.ReadI32();
    for (size_t character = 0; character < characters; ++character) {
        for (int32_t& costume : costumePartsIndex[character]) {
            costume = reader.ReadI32();
        }
    }
    BufferRead(reader, costumePartsUnlocked, costumeBytes);
    const auto readBoardList = [&](std::array<int32_t, 2>& indices, std::span<uint8_t> owned, size_t ownedBytes) {
        for (size_t i = 0; i < characters; ++i) {
            indices[i] = reader.ReadI32();
        }
        BufferRead(reader, owned, ownedBytes);
    };
    readBoardList(trucksIndex, trucksUnlocked, TRUCK_BYTES);
    readBoardList(deckIndex, decksUnlocked, DECK_BYTES);
    readBoardList(graphicIndex, graphicsUnlocked, GRAPHIC_BYTES);
    readBoardList(specialBoardsIndex, specialBoardsUnlocked, specialBoardBytes);
    travelledDistanceMax = reader.ReadFloat();
    travelledDistanceTotal = reader.ReadFloat();
    if (minor >= 7) {
        BufferRead(reader, powerupLevels, POWERUP_COUNT);
    }
    if (minor >= 8) {
        runCount = reader.ReadU64();
    }
    // The marker is compared first; a layout mistake that shifts the reading position shows up
    // here. The range check also covers fields an old record did not hold, so their defaults must
    // pass it too.
    return reader.ReadU32() == MAGIC_NONCE && FieldsInRange();
}

bool GameData::FieldsInRange() const {
    // 0x0F is 1 + 2 + 4 + 8, the four GameFlag bits. A new flag must be added here, or each save
    // that carries it will be refused.
    constexpr uint32_t knownFlags = 0x0F;
    // 24 bytes x 8 bits / 4 locations gives 48 costumes, so indices 0 to 47 pass.
    constexpr int32_t costumes = static_cast<int32_t>(COSTUME_BYTES * 8 / PARTS_PER_COSTUME);
    // A set of n bytes admits indices 0 to n x 8 - 1: 0 to 31 for trucks and decks, 0 to 63 for
    // graphics, 0 to 23 for special boards. This tests the range, not whether the part is owned.
    const auto inSet = [](int32_t index, size_t bytes) { return index >= 0 && index < static_cast<int32_t>(bytes * 8); };
    const auto notNegative = [](int32_t value) { return value >= 0; };
    const auto distance = [](float metres) { return std::isfinite(metres) && metres >= 0; };
    const std::array<int32_t, 19> counts = {
        prizesCollected, presentsCollected, presentsForSeasonCollected, presentsForSeasonCollectedStreak,
        coinsSpentPrizes, coinsSpentProducts, coinsCollectedTotal, coinsByAd, coinsByPresent, coinsByMission,
        coinsPurchased, keysSpentRevives, keysSpentPrizes, keysSpentProducts, keysCollectedTotal, keysByAd,
        keysByPresent, keysByMission, keysPurchased};
    bool ok = (flags & ~knownFlags) == 0 && std::all_of(counts.begin(), counts.end(), notNegative) &&
              characterIndex >= 0 && characterIndex < CHARACTER_COUNT && distance(travelledDistanceMax) && distance(travelledDistanceTotal);
    for (const auto& character : costumePartsIndex) {
        ok = ok && std::all_of(character.begin(), character.end(),
                               [&](int32_t costume) { return costume >= 0 && costume < costumes; });
    }
    for (size_t i = 0; i < 2; ++i) {
        ok = ok && inSet(trucksIndex[i], TRUCK_BYTES) && inSet(deckIndex[i], DECK_BYTES) &&
             inSet(graphicIndex[i], GRAPHIC_BYTES) &&
             (specialBoardsIndex[i] == -1 || inSet(specialBoardsIndex[i], SPECIAL_BOARD_BYTES));
    }
    return ok && std::all_of(powerupLevels.begin(), powerupLevels.end(),
                             [](uint8_t level) { return level <= Powerup::MAX_LEVEL; });
}

void GameData::BufferRead(BinaryReader& reader, std::span<uint8_t> buffer, size_t count) {
    // Checked before reading, since taking a longer prefix of the span would be undefined. A
    // smaller count is normal for old records: 16 bytes into the 24-byte costume set leave
    // costumes 32 to 47 untouched.
    if (count > buffer.size()) {
        throw std::out_of_range("Buffer too small for the bytes to read.");
    }
    reader.ReadBytes(buffer.first(count));
}
