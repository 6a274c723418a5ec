#pragma once

#include <cstdint>
#include <istream>
#include <span>

/// Reads what `BinaryWriter` writes. Every read past the end of the stream throws
/// `std::runtime_error`: a record that ends early is a bad record, never zero-filled.
class BinaryReader {
public:
    /// The stream must outlive the reader.
    explicit BinaryReader(std::istream& stream) : in(stream) {}

    uint16_t ReadU16();
    uint32_t ReadU32();
    uint64_t ReadU64();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    int64_t ReadI64() { return static_cast<int64_t>(ReadU64()); }
    float ReadFloat();
    /// Fills the whole buffer; throws when fewer bytes arrive.
    void ReadBytes(std::span<uint8_t> buffer);

private:
    std::istream& in;
};
