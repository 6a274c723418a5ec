#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

/// Thrown when a read would run past the end of the bytes, or a stored length
/// cannot be what it claims (a string length that does not fit the data).
class ReplayReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Little-endian primitive reader over borrowed bytes, the twin of `ReplayWriter`.
/// Every read is bounds-checked and throws `ReplayReadError` instead of reading past
/// the end; the bytes must outlive the reader.
class ReplayReader {
public:
    explicit ReplayReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] std::uint8_t ReadUInt8();
    /// True for any non-zero byte.
    [[nodiscard]] bool ReadBool();
    [[nodiscard]] std::int16_t ReadInt16();
    [[nodiscard]] std::uint16_t ReadUInt16();
    [[nodiscard]] std::int32_t ReadInt32();
    [[nodiscard]] std::uint32_t ReadUInt32();
    [[nodiscard]] float ReadFloat();
    /// A 7-bit variable-length byte count (at most five groups) and that many bytes.
    [[nodiscard]] std::string ReadString();
    /// The next `count` bytes, still owned by the caller's buffer.
    [[nodiscard]] std::span<const std::uint8_t> ReadBytes(std::size_t count);

    /// Throws unless at least `count` items of `itemBytes` bytes each remain; call it
    /// before reserving room for a count read from the data.
    void Require(std::size_t count, std::size_t itemBytes) const;

    [[nodiscard]] std::size_t Position() const { return pos_; }
    [[nodiscard]] std::size_t Remaining() const { return bytes_.size() - pos_; }
    /// Moves to an absolute offset; throws past the end.
    void Seek(std::size_t position);

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};
