/*
 * Splits integers into bytes by shifting, lowest first, so the output is the same on any machine.
 * Floats take the same path as their 32-bit pattern.
 */
#include "core/BinaryWriter.h"

#include <array>
#include <bit>

namespace {
template <typename T>
void WriteLittleEndian(std::ostream& out, T value) {
    std::array<char, sizeof(T)> bytes{};
    for (size_t i = 0; i < sizeof(T); ++i) {
        // For the 16-bit value 0x1234, i = 0 stores 0x34 and i = 1 stores 0x12.
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    out.write(bytes.data(), bytes.size());
}
} // namespace

void BinaryWriter::WriteU16(uint16_t value) { WriteLittleEndian(out, value); }
void BinaryWriter::WriteU32(uint32_t value) { WriteLittleEndian(out, value); }
void BinaryWriter::WriteU64(uint64_t value) { WriteLittleEndian(out, value); }
void BinaryWriter::WriteFloat(float value) { WriteU32(std::bit_cast<uint32_t>(value)); }

void BinaryWriter::WriteBytes(std::span<const uint8_t> bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
