#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

/// The standard CRC-32 (reflected polynomial 0xEDB88320, initial and final xor
/// 0xFFFFFFFF) of `text`'s bytes, returned as a signed int32 (the bit pattern kept):
/// the animator's parameter ids. Crc32("Lean") == 1752573931.
std::int32_t Crc32(std::string_view text);
/// The same over raw bytes.
std::int32_t Crc32(const void* data, std::size_t size);

}  // namespace engine
