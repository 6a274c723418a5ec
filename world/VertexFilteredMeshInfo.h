#pragma once

#include "engine/math/Color.h"
#include "world/VertexChannels.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

/// One baked mesh in the form the bake cache stores: sub-mesh 0's triangle list, positions and
/// the optional colour, normal and UV channels (an absent channel is none, never empty).
///
/// Record layout (little-endian; a string is a 7-bit variable-length byte count and UTF-8):
/// magic u32 0xF8EC90A8, name, index count i32, vertex count i32, channels u16, indices u16 each,
/// positions 3 floats, colours r g b bytes (bit 2), normals 3 floats (bit 4), UVs 2 floats
/// (bit 16), then the trailer u32 = (bytes from just after the name to the trailer) ^ NONCE1.
class VertexFilteredMeshInfo {
public:
    static constexpr std::uint32_t MAGIC_NONCE0 = 0xF8EC90A8u;
    /// The previous layout's magic; such records are refused with an exception.
    static constexpr std::uint32_t MAGIC_NONCE0_OLD = 0x0856F6CBu;
    /// Mask of the length trailer.
    static constexpr std::uint32_t MAGIC_NONCE1 = 0x5A17C3E9u;

    std::optional<std::string> name;
    /// Triangle list; every value must fit in 16 bits (only the low 16 bits are stored).
    std::vector<std::int32_t> indicies;
    std::vector<glm::vec3> positions;
    std::optional<std::vector<engine::Color32>> colors;
    std::optional<std::vector<glm::vec3>> normals;
    std::optional<std::vector<glm::vec2>> uvs;

    /// Writes the record; the name must be set and there must be one index and one vertex.
    void Write(std::ostream& out) const;
    /// Clears this record and reads one from the front of `bytes`, which then starts after it;
    /// false on any mismatch (counts, size, an index at or above the vertex count, trailer,
    /// magic), `bytes` then unspecified; throws std::runtime_error "Old format mesh bake! Change
    /// your cache version!" for the old magic.
    [[nodiscard]] bool Read(std::span<const std::uint8_t>& bytes);
    /// As `Read` then `ToMesh`, straight from the bytes into a new mesh, without the record's
    /// own arrays; null where `Read` is false (and throws where it throws).
    [[nodiscard]] static std::shared_ptr<engine::Mesh> ReadMesh(std::span<const std::uint8_t>& bytes);
    /// A new mesh from this record (`Apply`).
    [[nodiscard]] std::shared_ptr<engine::Mesh> ToMesh() const;
    /// Name, channels and sub-mesh 0 into `mesh`, bounds recomputed, uploaded without a CPU copy.
    void Apply(engine::Mesh& mesh) const;
    /// The mesh's name, sub-mesh 0 and positions, plus each requested channel the mesh has.
    [[nodiscard]] static VertexFilteredMeshInfo FromMesh(const engine::Mesh& mesh, VertexChannels channels);
    [[nodiscard]] VertexChannels GetChannels() const;
    void Clear();

    /// 7-bit variable-length byte count, then the UTF-8 bytes.
    static void WriteString(std::ostream& out, const std::string& text);
    /// Throws std::runtime_error for a count over five groups or past the end; `bytes` then
    /// starts after the string.
    [[nodiscard]] static std::string ReadString(std::span<const std::uint8_t>& bytes);
};
