/*
 * Computes a table-driven CRC-32: the 256-entry table is built at compile time, so each input byte
 * costs one lookup and one shift.
 */
#include "engine/math/Crc32.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::int32_t Crc32(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
    // The low byte of the running value mixed with the input byte picks an entry holding the
    // result of eight single-bit steps.
    for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return static_cast<std::int32_t>(crc ^ 0xFFFFFFFFu);
}

std::int32_t Crc32(std::string_view text) { return Crc32(text.data(), text.size()); }

}  // namespace engine
