#include "world/VertexFilteredMeshInfo.h"

#include "core/BinaryReader.h"
#include "core/BinaryWriter.h"
#include "engine/render/Mesh.h"

#include <bit>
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

// The channel runs are read in one block each and decoded from it: a read per value costs more
// than the rest of loading a cache file.
std::vector<std::uint8_t> ReadBlock(BinaryReader& r, int count, std::size_t bytesEach) {
    std::vector<std::uint8_t> bytes(static_cast<size_t>(count) * bytesEach);
    r.ReadBytes(bytes);
    return bytes;
}

float FloatAt(const std::uint8_t* p) {
    const std::uint32_t bits = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                               std::uint32_t{p[3]} << 24;
    return std::bit_cast<float>(bits);
}

std::vector<glm::vec3> ReadVector3Array(BinaryReader& r, int count) {
    const std::vector<std::uint8_t> bytes = ReadBlock(r, count, 12);
    std::vector<glm::vec3> out(static_cast<size_t>(count));
    const std::uint8_t* p = bytes.data();
    for (glm::vec3& v : out) {
        v = {FloatAt(p), FloatAt(p + 4), FloatAt(p + 8)};
        p += 12;
    }
    return out;
}

std::vector<glm::vec2> ReadVector2Array(BinaryReader& r, int count) {
    const std::vector<std::uint8_t> bytes = ReadBlock(r, count, 8);
    std::vector<glm::vec2> out(static_cast<size_t>(count));
    const std::uint8_t* p = bytes.data();
    for (glm::vec2& v : out) {
        v = {FloatAt(p), FloatAt(p + 4)};
        p += 8;
    }
    return out;
}

// Alpha is not stored: every colour reads back opaque.
std::vector<engine::Color32> ReadColor32Array(BinaryReader& r, int count) {
    const std::vector<std::uint8_t> bytes = ReadBlock(r, count, 3);
    std::vector<engine::Color32> out(static_cast<size_t>(count));
    const std::uint8_t* p = bytes.data();
    for (engine::Color32& c : out) {
        c = {p[0], p[1], p[2], 255};
        p += 3;
    }
    return out;
}

struct OldFormat {};

std::streamoff Length(std::istream& in) {
    const std::streampos here = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    return end;
}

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

std::string VertexFilteredMeshInfo::ReadString(std::istream& in) {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        if (shift > 28)
            throw std::runtime_error("a string length of more than five groups");
        const int byte = in.get();
        if (byte == std::char_traits<char>::eof())
            throw std::runtime_error("the stream ends inside a string");
        length |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    if (length > Length(in) - in.tellg())
        throw std::runtime_error("the stream ends inside a string");
    std::string text(length, '\0');
    in.read(text.data(), static_cast<std::streamsize>(length));
    return text;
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

bool VertexFilteredMeshInfo::Read(std::istream& in) {
    Clear();
    try {
        BinaryReader r(in);
        const std::uint32_t magic = r.ReadU32();
        if (magic == MAGIC_NONCE0_OLD)
            throw OldFormat{};
        if (magic != MAGIC_NONCE0)
            return false;
        name = ReadString(in);
        const std::streampos p = in.tellg();
        const std::int32_t indexCount = r.ReadI32();
        const std::int32_t vertexCount = r.ReadI32();
        const auto channels = static_cast<VertexChannels>(r.ReadU16());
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
        if (static_cast<std::int64_t>(p) + 2 * std::int64_t{indexCount} + vertexCount * perVertex + 14 >
            Length(in))
            return false;
        const std::vector<std::uint8_t> indexBytes = ReadBlock(r, indexCount, 2);
        indicies.resize(static_cast<size_t>(indexCount));
        for (size_t i = 0; i < indicies.size(); ++i) {
            indicies[i] = indexBytes[2 * i] | indexBytes[2 * i + 1] << 8;
            if (indicies[i] >= vertexCount)
                return false; // a damaged index would name a vertex the record does not hold
        }
        positions = ReadVector3Array(r, vertexCount);
        if (HasChannel(channels, VertexChannels::Colors))
            colors = ReadColor32Array(r, vertexCount);
        if (HasChannel(channels, VertexChannels::Normals))
            normals = ReadVector3Array(r, vertexCount);
        if (HasChannel(channels, VertexChannels::UVs))
            uvs = ReadVector2Array(r, vertexCount);
        const auto length = static_cast<std::uint32_t>(in.tellg() - p);
        return r.ReadU32() == (length ^ MAGIC_NONCE1);
    } catch (const OldFormat&) {
        throw std::runtime_error("Old format mesh bake! Change your cache version!");
    } catch (const std::runtime_error&) {
        return false; // the stream ended inside the record
    }
}

std::shared_ptr<engine::Mesh> VertexFilteredMeshInfo::ToMesh() const {
    auto mesh = std::make_shared<engine::Mesh>();
    Apply(*mesh);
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
