/*
 * Builds integers from bytes, lowest first, so the result does not depend on the machine's byte
 * order. All reads go through ReadBytes, which turns a short read into an exception.
 */
#include "core/BinaryReader.h"

#include <array>
#include <bit>
#include <stdexcept>

namespace {
template <typename T>
T ReadLittleEndian(BinaryReader& reader) {
    std::array<uint8_t, sizeof(T)> bytes{};
    reader.ReadBytes(bytes);
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        // Widened to T before the shift, which reaches 56 for 64-bit values; bytes 34 12 (hex)
        // give 0x1234.
        value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
    }
    return value;
}
} // namespace

uint16_t BinaryReader::ReadU16() { return ReadLittleEndian<uint16_t>(*this); }
uint32_t BinaryReader::ReadU32() { return ReadLittleEndian<uint32_t>(*this); }
uint64_t BinaryReader::ReadU64() { return ReadLittleEndian<uint64_t>(*this); }
float BinaryReader::ReadFloat() { return std::bit_cast<float>(ReadU32()); }

void BinaryReader::ReadBytes(std::span<uint8_t> buffer) {
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    if (static_cast<size_t>(in.gcount()) != buffer.size()) {
        throw std::runtime_error("Unable to read beyond the end of the stream.");
    }
}
