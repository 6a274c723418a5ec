/*
 * Decodes little-endian values from a borrowed span by advancing one cursor. The value reads all
 * reach ReadBytes, which checks the remaining length before it moves the cursor, so a single read
 * that fails leaves the position where it was. Signed and float reads reinterpret the unsigned
 * read of the same width.
 */
#include "replay/ReplayReader.h"

#include <bit>

std::span<const std::uint8_t> ReplayReader::ReadBytes(std::size_t count)
{
    Require(count, 1);
    auto out = bytes_.subspan(pos_, count);
    pos_ += count;
    return out;
}

void ReplayReader::Require(std::size_t count, std::size_t itemBytes) const
{
    // Dividing the remainder avoids the overflow that count * itemBytes could have: with 20 bytes
    // left and 9-byte items, 20 / 9 is 2, so a count of 3 throws.
    if (itemBytes != 0 && count > Remaining() / itemBytes)
        throw ReplayReadError("unexpected end of replay data");
}

void ReplayReader::Seek(std::size_t position)
{
    if (position > bytes_.size())
        throw ReplayReadError("seek past the end of replay data");
    pos_ = position;
}

std::uint8_t ReplayReader::ReadUInt8() { return ReadBytes(1)[0]; }

bool ReplayReader::ReadBool() { return ReadUInt8() != 0; }

std::uint16_t ReplayReader::ReadUInt16()
{
    auto b = ReadBytes(2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int16_t ReplayReader::ReadInt16() { return static_cast<std::int16_t>(ReadUInt16()); }

std::uint32_t ReplayReader::ReadUInt32()
{
    auto b = ReadBytes(4);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::int32_t ReplayReader::ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }

float ReplayReader::ReadFloat() { return std::bit_cast<float>(ReadUInt32()); }

std::string ReplayReader::ReadString()
{
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        // A sixth group would need a shift of 35, beyond the 32-bit length.
        if (shift > 28)
            throw ReplayReadError("string length in replay data is malformed");
        const std::uint8_t b = ReadUInt8();
        // Groups arrive lowest first: 0xAC 0x02 gives 44 + (2 << 7) = 300.
        length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0)
            break;
    }
    auto bytes = ReadBytes(length);
    return std::string(bytes.begin(), bytes.end());
}
