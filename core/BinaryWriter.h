#pragma once

#include <cstdint>
#include <ostream>
#include <span>

/// Writes little-endian integers, IEEE-754 floats and raw bytes to a stream, with no padding.
/// The byte order is fixed, whatever the machine, because save files travel between builds.
class BinaryWriter {
public:
    /// The stream must outlive the writer; its failure state reports write errors.
    explicit BinaryWriter(std::ostream& stream) : out(stream) {}

    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteU64(uint64_t value);
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteI64(int64_t value) { WriteU64(static_cast<uint64_t>(value)); }
    /// Single precision, bit for bit.
    void WriteFloat(float value);
    /// The bytes as they are, with no length prefix.
    void WriteBytes(std::span<const uint8_t> bytes);

private:
    std::ostream& out;
};
