/*
 * Encodes and decodes the fields of a progress record one after another, without names or type
 * marks in the stream. The reader must therefore ask for the same kinds in the same order as the
 * writer put them.
 */
#include "services/ProgressStream.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "core/Ticks.h"

void ProgressWriter::U8(uint8_t value) { out.WriteBytes(std::span<const uint8_t>(&value, 1)); }

void ProgressWriter::Text(const std::string& value)
{
    auto length = static_cast<uint32_t>(value.size());
    // Lowest seven bits go first, and the high bit says that more follow: 300 becomes 0xAC, then
    // 0x02. An empty text is the single byte 0.
    while (length >= 0x80) {
        U8(static_cast<uint8_t>(length | 0x80));
        length >>= 7;
    }
    U8(static_cast<uint8_t>(length));
    out.WriteBytes(std::span(reinterpret_cast<const uint8_t*>(value.data()), value.size()));
}

uint8_t ProgressReader::U8()
{
    uint8_t value = 0;
    in.ReadBytes(std::span<uint8_t>(&value, 1));
    return value;
}

std::string ProgressReader::Text()
{
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Shifts 0 to 28 allow five length bytes; a fifth that still announces another ends here.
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
    uint8_t buffer[4096];
    while (text.size() < length) {
        // A text of 5000 bytes arrives as slices of 4096 and 904.
        const std::size_t slice = std::min<std::size_t>(sizeof buffer, length - text.size());
        in.ReadBytes(std::span<uint8_t>(buffer, slice));
        text.append(reinterpret_cast<const char*>(buffer), slice);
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
    // The leading `::` is needed, since plain `Ticks` names this method inside the class.
    if (!::Ticks::IsValid(ticks)) {
        throw std::runtime_error("progress record: date out of range");
    }
    return ticks;
}
