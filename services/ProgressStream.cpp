#include "services/ProgressStream.h"

#include <algorithm>
#include <stdexcept>

#include "services/MissionsCalendar.h"

void ProgressWriter::U8(uint8_t value) { out.put(static_cast<char>(value)); }

void ProgressWriter::U32(uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        U8(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void ProgressWriter::I64(int64_t value)
{
    const auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        U8(static_cast<uint8_t>(bits >> (8 * i)));
    }
}

void ProgressWriter::Text(const std::string& value)
{
    auto length = static_cast<uint32_t>(value.size());
    while (length >= 0x80) {
        U8(static_cast<uint8_t>(length | 0x80));
        length >>= 7;
    }
    U8(static_cast<uint8_t>(length));
    out.write(value.data(), static_cast<std::streamsize>(value.size()));
}

uint8_t ProgressReader::U8()
{
    const int c = in.get();
    if (c == std::char_traits<char>::eof()) {
        throw std::runtime_error("progress record ends early");
    }
    return static_cast<uint8_t>(c);
}

uint32_t ProgressReader::U32()
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= uint32_t{U8()} << (8 * i);
    }
    return value;
}

int64_t ProgressReader::I64()
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value |= uint64_t{U8()} << (8 * i);
    }
    return static_cast<int64_t>(value);
}

std::string ProgressReader::Text()
{
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        if (shift > 28) {
            throw std::runtime_error("progress record: malformed text length");
        }
        const uint8_t byte = U8();
        length |= uint32_t{byte & 0x7Fu} << shift;
        if (!(byte & 0x80)) {
            break;
        }
    }
    if (length > 0x7FFFFFFF) {
        throw std::runtime_error("progress record: malformed text length");
    }
    // Read in slices so that a bogus length cannot allocate more than the data holds.
    std::string text;
    char buffer[4096];
    while (text.size() < length) {
        const std::size_t want = std::min<std::size_t>(sizeof buffer, length - text.size());
        in.read(buffer, static_cast<std::streamsize>(want));
        if (static_cast<std::size_t>(in.gcount()) != want) {
            throw std::runtime_error("progress record ends early");
        }
        text.append(buffer, want);
    }
    return text;
}

int32_t ProgressReader::Count()
{
    const int32_t count = I32();
    if (count < 0) {
        throw std::runtime_error("progress record: negative count");
    }
    return count;
}

int64_t ProgressReader::Ticks()
{
    const int64_t ticks = I64();
    if (!MissionsCalendar::IsValid(ticks)) {
        throw std::runtime_error("progress record: date out of range");
    }
    return ticks;
}
