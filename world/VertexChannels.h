#pragma once

#include <cstdint>

/// The vertex channels a baked mesh carries besides positions and indices (a 16-bit flag set;
/// the values are stored in the bake cache).
enum class VertexChannels : std::uint16_t { None = 0, Colors = 2, Normals = 4, UVs = 16, All = 65535 };

constexpr VertexChannels operator|(VertexChannels a, VertexChannels b) {
    return static_cast<VertexChannels>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}
/// True when `set` holds every bit of `channel`.
constexpr bool HasChannel(VertexChannels set, VertexChannels channel) {
    return (static_cast<std::uint16_t>(set) & static_cast<std::uint16_t>(channel)) ==
           static_cast<std::uint16_t>(channel);
}
