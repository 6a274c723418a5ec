#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

/// Little-endian primitive writer over a growing byte buffer: the byte forms of
/// the replay file (numbers in two's complement, float32 in IEEE 754, bool as one
/// byte, strings as a 7-bit variable-length byte count followed by UTF-8 bytes).
class ReplayWriter {
public:
    void WriteUInt8(std::uint8_t v);
    void WriteBool(bool v);
    void WriteInt16(std::int16_t v);
    void WriteUInt16(std::uint16_t v);
    void WriteInt32(std::int32_t v);
    void WriteUInt32(std::uint32_t v);
    /// IEEE 754 single, bit for bit (NaN payloads and -0 kept).
    void WriteFloat(float v);
    /// Byte count in the 7-bit variable-length encoding, then the bytes as given (UTF-8).
    void WriteString(std::string_view utf8);
    void WriteBytes(std::span<const std::uint8_t> bytes);

    /// Everything written so far.
    [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    /// Hands the buffer over and leaves the writer empty.
    [[nodiscard]] std::vector<std::uint8_t> Take();
    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};
