/*
 * Appends values to one growing byte vector, lowest byte first. Signed and float writes pass their
 * bits to the unsigned write of the same width, so byte order is decided only there.
 */
#include "replay/ReplayWriter.h"

#include <bit>
#include <utility>

void ReplayWriter::WriteUInt8(std::uint8_t v) { bytes_.push_back(v); }

void ReplayWriter::WriteBool(bool v) { bytes_.push_back(v ? 1 : 0); }

void ReplayWriter::WriteInt16(std::int16_t v) { WriteUInt16(static_cast<std::uint16_t>(v)); }

void ReplayWriter::WriteUInt16(std::uint16_t v)
{
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ReplayWriter::WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }

void ReplayWriter::WriteUInt32(std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
}

void ReplayWriter::WriteFloat(float v) { WriteUInt32(std::bit_cast<std::uint32_t>(v)); }

void ReplayWriter::WriteString(std::string_view utf8)
{
    std::size_t length = utf8.size();
    // The top bit marks that another group follows: 300 is written as 0xAC, then 300 >> 7 = 2 as
    // 0x02. Lengths up to 127, including 0, skip the loop and take one byte.
    while (length >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(length));
    bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
}

void ReplayWriter::WriteBytes(std::span<const std::uint8_t> bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> ReplayWriter::Take() { return std::exchange(bytes_, {}); }
