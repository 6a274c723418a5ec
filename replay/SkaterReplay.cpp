/*
 * Writes and reads the header and footer of a skater replay file. Saving emits one layout, while
 * loading picks a layout by minor version and fills the same members through shared helpers. The
 * streams carry no field tags, so each read has to follow the write order exactly. A failed load
 * returns false and leaves the members read so far changed.
 */
#include "replay/SkaterReplay.h"

#include <chrono>

namespace {

// Both counts are stored ahead of their index bytes. They must equal the array sizes, because
// loading compares the byte with the constant but then fills the whole array.
constexpr std::uint8_t COSTUME_PARTS = 4;
constexpr std::uint8_t BOARD_PARTS = 3;

// Whole seconds since 1970-01-01 UTC, saturated into the uint32 field.
std::uint32_t SaveTime()
{
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return seconds <= 0 ? 0 : seconds >= 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(seconds);
}

} // namespace

void SkaterReplay::SaveHeader(ReplayWriter& writer)
{
    writer.WriteUInt32(MAGIC_NONCE);
    writer.WriteUInt16(VERSION_MAJOR);
    writer.WriteUInt16(VERSION_MINOR);
    writer.WriteUInt32(SaveTime());
    worldBuilderInfo.Write(writer);
    writer.WriteUInt8(themeIndex);
    writer.WriteFloat(distance);
    writer.WriteFloat(endOfReplayTimestamp);
    writer.WriteUInt8(characterIndex);
    writer.WriteUInt8(COSTUME_PARTS);
    writer.WriteBytes(costumePartsIndex);
    writer.WriteBool(usingSpecialBoard);
    // One index byte follows the flag for a special board, otherwise the count 3 and three
    // indices, so 1 byte against 4.
    if (usingSpecialBoard) {
        writer.WriteUInt8(specialBoardsIndex);
    } else {
        writer.WriteUInt8(BOARD_PARTS);
        writer.WriteBytes(boardPartsIndex);
    }
}

void SkaterReplay::SaveFooter(ReplayWriter& writer) { writer.WriteUInt32(MAGIC_NONCE); }

bool SkaterReplay::LoadHeader(ReplayReader& reader, int& major, int& minor)
{
    major = 0;
    minor = 0;
    if (reader.ReadUInt32() != MAGIC_NONCE)
        return false;
    major = reader.ReadUInt16();
    minor = reader.ReadUInt16();
    if (major != VERSION_MAJOR) {
        lastError = Error::WrongVersion;
        return false;
    }
    // Version 2.3 is accepted and 2.5 refused, since a later minor may have moved fields.
    if (minor > VERSION_MINOR) {
        lastError = Error::NewerVersion;
        return false;
    }
    return minor <= 2 ? LoadHeaderLayout1(reader) : LoadHeaderLayout2(reader, major, minor);
}

bool SkaterReplay::LoadHeaderLayout1(ReplayReader& reader)
{
    distance = reader.ReadFloat();
    (void)reader.ReadUInt32(); // save time
    endOfReplayTimestamp = reader.ReadFloat();
    return LoadWorldRecord(reader) && LoadCostumeAndBoard(reader);
}

bool SkaterReplay::LoadHeaderLayout2(ReplayReader& reader, int, int minor)
{
    (void)reader.ReadUInt32(); // save time
    if (!LoadWorldRecord(reader))
        return false;
    themeIndex = reader.ReadUInt8();
    distance = reader.ReadFloat();
    endOfReplayTimestamp = reader.ReadFloat();
    // Minor 3 has no character byte. Reading one there would take the costume count instead and
    // shift everything after it.
    if (minor >= 4)
        characterIndex = reader.ReadUInt8();
    return LoadCostumeAndBoard(reader);
}

bool SkaterReplay::LoadWorldRecord(ReplayReader& reader)
{
    worldBuilderInfo.Read(reader);
    // The rule hashes are checked as soon as they are read, so a replay whose street cannot be
    // rebuilt stops here.
    if (!worldBuilderInfo.VerifyRulesCanLoad()) {
        lastError = Error::RulesHashError;
        return false;
    }
    return true;
}

bool SkaterReplay::LoadCostumeAndBoard(ReplayReader& reader)
{
    if (reader.ReadUInt8() != COSTUME_PARTS) {
        lastError = Error::Unknown;
        return false;
    }
    for (auto& part : costumePartsIndex)
        part = reader.ReadUInt8();
    usingSpecialBoard = reader.ReadBool();
    if (usingSpecialBoard) {
        specialBoardsIndex = reader.ReadUInt8();
        return true;
    }
    if (reader.ReadUInt8() != BOARD_PARTS) {
        lastError = Error::Unknown;
        return false;
    }
    for (auto& part : boardPartsIndex)
        part = reader.ReadUInt8();
    return true;
}

bool SkaterReplay::LoadFooter(ReplayReader& reader, int, int) { return reader.ReadUInt32() == MAGIC_NONCE; }
