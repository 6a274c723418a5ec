#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "core/BinaryReader.h"
#include "core/BinaryWriter.h"

/// Writes the progress file's fields: little-endian integers, one-byte booleans, and texts
/// as a 7-bit variable-length UTF-8 byte count followed by the bytes.
class ProgressWriter {
public:
    explicit ProgressWriter(std::ostream& stream) : out(stream) {}

    void U8(uint8_t value);
    void U32(uint32_t value) { out.WriteU32(value); }
    void I32(int32_t value) { out.WriteI32(value); }
    void I64(int64_t value) { out.WriteI64(value); }
    void Bool(bool value) { U8(value ? 1 : 0); }
    void Text(const std::string& value);

private:
    BinaryWriter out;
};

/// Reads what `ProgressWriter` writes. A read past the end, a malformed length, a negative
/// count or a date outside the calendar throws `std::runtime_error`: the record is bad,
/// never zero-filled.
class ProgressReader {
public:
    explicit ProgressReader(std::istream& stream) : in(stream) {}

    uint8_t U8();
    uint32_t U32() { return in.ReadU32(); }
    int32_t I32() { return in.ReadI32(); }
    int64_t I64() { return in.ReadI64(); }
    bool Bool() { return U8() != 0; }
    std::string Text();
    /// An i32 element count; negative is an error.
    int32_t Count();
    /// An i64 tick count that must be a calendar date.
    int64_t Ticks();

private:
    BinaryReader in;
};
