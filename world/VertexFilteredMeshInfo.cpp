#include "world/VertexFilteredMeshInfo.h"

#include "core/BinaryWriter.h"
#include "engine/render/Mesh.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace {

void WriteVector3Array(BinaryWriter& w, const std::vector<glm::vec3>& values) {
    for (const glm::vec3& v : values) {
        w.WriteFloat(v.x);
        w.WriteFloat(v.y);
        w.WriteFloat(v.z);
    }
}

void WriteVector2Array(BinaryWriter& w, const std::vector<glm::vec2>& values) {
    for (const glm::vec2& v : values) {
        w.WriteFloat(v.x);
        w.WriteFloat(v.y);
    }
}

void WriteColor32Array(BinaryWriter& w, const std::vector<engine::Color32>& values) {
    for (const engine::Color32& c : values) {
        const std::uint8_t rgb[3] = {c.r, c.g, c.b};
        w.WriteBytes(rgb);
    }
}

// Reads from the front of a byte span, which moves on; the end of the span throws, as a cut
// record does.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t>& bytes) : bytes_(bytes) {}
    const std::uint8_t* Take(std::size_t count) {
        if (count > bytes_.size())
            throw std::runtime_error("the record ends early");
        const std::uint8_t* at = bytes_.data();
        bytes_ = bytes_.subspan(count);
        return at;
    }
    std::uint32_t U32() { return U32At(Take(4)); }
    std::uint16_t U16() {
        const std::uint8_t* p = Take(2);
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
    static std::uint32_t U32At(const std::uint8_t* p) {
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    }
    [[nodiscard]] std::size_t left() const { return bytes_.size(); }
    [[nodiscard]] const std::uint8_t* here() const { return bytes_.data(); }

private:
    std::span<const std::uint8_t>& bytes_;
};

// A run of `count` vectors of N little-endian floats; copied as it is where the machine is
// little-endian, as the vectors' floats lie in memory the way the file stores them.
template <typename Vec, int N>
std::vector<Vec> ReadFloats(Cursor& in, int count) {
    static_assert(sizeof(Vec) == N * sizeof(float));
    const std::uint8_t* p = in.Take(static_cast<std::size_t>(count) * N * 4);
    std::vector<Vec> out(static_cast<std::size_t>(count));
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out.data(), p, out.size() * sizeof(Vec));
    } else {
        for (Vec& v : out)
            for (int k = 0; k < N; ++k, p += 4)
                v[k] = std::bit_cast<float>(Cursor::U32At(p));
    }
    return out;
}

// Alpha is not stored: every colour reads back opaque.
std::vector<engine::Color32> ReadColor32Array(Cursor& in, int count) {
    const std::uint8_t* p = in.Take(static_cast<std::size_t>(count) * 3);
    std::vector<engine::Color32> out(static_cast<size_t>(count));
    for (engine::Color32& c : out) {
        c = {p[0], p[1], p[2], 255};
        p += 3;
    }
    return out;
}

struct OldFormat {};

} // namespace

void VertexFilteredMeshInfo::WriteString(std::ostream& out, const std::string& text) {
    auto length = static_cast<std::uint32_t>(text.size());
    do {
        std::uint8_t group = length & 0x7F;
        length >>= 7;
        if (length)
            group |= 0x80;
        out.put(static_cast<char>(group));
    } while (length);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string VertexFilteredMeshInfo::ReadString(std::span<const std::uint8_t>& bytes) {
    Cursor in(bytes);
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        if (shift > 28)
            throw std::runtime_error("a string length of more than five groups");
        const std::uint8_t byte = *in.Take(1);
        length |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    const auto* text = reinterpret_cast<const char*>(in.Take(length));
    return std::string(text, length);
}

VertexChannels VertexFilteredMeshInfo::GetChannels() const {
    VertexChannels channels = VertexChannels::None;
    if (colors)
        channels = channels | VertexChannels::Colors;
    if (normals)
        channels = channels | VertexChannels::Normals;
    if (uvs)
        channels = channels | VertexChannels::UVs;
    return channels;
}

void VertexFilteredMeshInfo::Clear() {
    name.reset();
    indicies.clear();
    positions.clear();
    colors.reset();
    normals.reset();
    uvs.reset();
}

void VertexFilteredMeshInfo::Write(std::ostream& out) const {
    BinaryWriter w(out);
    w.WriteU32(MAGIC_NONCE0);
    WriteString(out, name.value_or(""));
    const std::streampos p = out.tellp();
    w.WriteI32(static_cast<std::int32_t>(indicies.size()));
    w.WriteI32(static_cast<std::int32_t>(positions.size()));
    w.WriteU16(static_cast<std::uint16_t>(GetChannels()));
    for (const std::int32_t index : indicies)
        w.WriteU16(static_cast<std::uint16_t>(index));
    WriteVector3Array(w, positions);
    if (colors)
        WriteColor32Array(w, *colors);
    if (normals)
        WriteVector3Array(w, *normals);
    if (uvs)
        WriteVector2Array(w, *uvs);
    w.WriteU32(static_cast<std::uint32_t>(out.tellp() - p) ^ MAGIC_NONCE1);
}

bool VertexFilteredMeshInfo::Read(std::span<const std::uint8_t>& bytes) {
    Clear();
    Cursor in(bytes);
    try {
        const std::uint32_t magic = in.U32();
        if (magic == MAGIC_NONCE0_OLD)
            throw OldFormat{};
        if (magic != MAGIC_NONCE0)
            return false;
        name = ReadString(bytes);
        const std::uint8_t* p = in.here();
        const auto indexCount = static_cast<std::int32_t>(in.U32());
        const auto vertexCount = static_cast<std::int32_t>(in.U32());
        const auto channels = static_cast<VertexChannels>(in.U16());
        if (indexCount <= 0 || vertexCount <= 0)
            return false;
        std::int64_t perVertex = 12;
        if (HasChannel(channels, VertexChannels::Colors))
            perVertex += 3;
        if (HasChannel(channels, VertexChannels::Normals))
            perVertex += 12;
        if (HasChannel(channels, VertexChannels::UVs))
            perVertex += 8;
        // Refuse counts the file cannot hold before allocating for them.
        if (2 * std::int64_t{indexCount} + vertexCount * perVertex + 4 > static_cast<std::int64_t>(in.left()))
            return false;
        const std::uint8_t* indexBytes = in.Take(static_cast<std::size_t>(indexCount) * 2);
        indicies.resize(static_cast<size_t>(indexCount));
        for (size_t i = 0; i < indicies.size(); ++i) {
            indicies[i] = indexBytes[2 * i] | indexBytes[2 * i + 1] << 8;
            if (indicies[i] >= vertexCount)
                return false; // a damaged index would name a vertex the record does not hold
        }
        positions = ReadFloats<glm::vec3, 3>(in, vertexCount);
        if (HasChannel(channels, VertexChannels::Colors))
            colors = ReadColor32Array(in, vertexCount);
        if (HasChannel(channels, VertexChannels::Normals))
            normals = ReadFloats<glm::vec3, 3>(in, vertexCount);
        if (HasChannel(channels, VertexChannels::UVs))
            uvs = ReadFloats<glm::vec2, 2>(in, vertexCount);
        const auto length = static_cast<std::uint32_t>(in.here() - p);
        return in.U32() == (length ^ MAGIC_NONCE1);
    } catch (const OldFormat&) {
        throw std::runtime_error("Old format mesh bake! Change your cache version!");
    } catch (const std::runtime_error&) {
        return false; // the bytes ended inside the record
    }
}

std::shared_ptr<engine::Mesh> VertexFilteredMeshInfo::ToMesh() const {
    auto mesh = std::make_shared<engine::Mesh>();
    Apply(*mesh);
    return mesh;
}

std::shared_ptr<engine::Mesh> VertexFilteredMeshInfo::TakeMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    if (name)
        mesh->SetName(*name);
    mesh->SetVertices(std::move(positions));
    if (colors)
        mesh->SetColors(std::move(*colors));
    if (normals)
        mesh->SetNormals(std::move(*normals));
    if (uvs)
        mesh->SetUVs(std::move(*uvs));
    mesh->SetTriangles(std::vector<std::uint32_t>(indicies.begin(), indicies.end()), 0);
    mesh->RecalculateBounds();
    mesh->UploadMeshData(true);
    Clear();
    return mesh;
}

void VertexFilteredMeshInfo::Apply(engine::Mesh& mesh) const {
    if (name)
        mesh.SetName(*name);
    mesh.SetVertices(positions);
    if (colors)
        mesh.SetColors(*colors);
    if (normals)
        mesh.SetNormals(*normals);
    if (uvs)
        mesh.SetUVs(*uvs);
    mesh.SetTriangles(std::vector<std::uint32_t>(indicies.begin(), indicies.end()), 0);
    mesh.RecalculateBounds();
    mesh.UploadMeshData(true);
}

VertexFilteredMeshInfo VertexFilteredMeshInfo::FromMesh(const engine::Mesh& mesh, VertexChannels channels) {
    VertexFilteredMeshInfo info;
    info.name = mesh.name();
    const auto& indices = mesh.GetIndices(0);
    info.indicies.assign(indices.begin(), indices.end());
    info.positions = mesh.vertices();
    if (HasChannel(channels, VertexChannels::Colors) && !mesh.colors32().empty())
        info.colors = mesh.colors32();
    if (HasChannel(channels, VertexChannels::Normals) && !mesh.normals().empty())
        info.normals = mesh.normals();
    if (HasChannel(channels, VertexChannels::UVs) && !mesh.uv().empty())
        info.uvs = mesh.uv();
    return info;
}
