/*
 * Converts a mesh to a compact binary record and back. A record is a magic number, the name, the
 * counts and channel flags, then runs of indices, positions and the optional channels, and a
 * trailer made from the length. FromMesh and Write produce it; FindRuns checks the frame and
 * locates the runs without copying, and Read or ReadMesh then decode them into this type or
 * straight into a mesh. The readers move the caller's span forward, so several records can be read
 * in a row.
 */
#include "world/VertexFilteredMeshInfo.h"

#include "core/BinaryWriter.h"
#include "engine/render/Mesh.h"

#include <algorithm>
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

// Three bytes a colour; the alpha is dropped.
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
    // The span is held by reference, so each read also moves the caller's span, and several
    // cursors over one span stay in step.
    explicit Cursor(std::span<const std::uint8_t>& bytes) : bytes_(bytes) {}
    const std::uint8_t* Take(std::size_t count) {
        // The check comes before the move, so a failed read leaves the span where it was.
        if (count > bytes_.size())
            throw std::runtime_error("the record ends early");
        const std::uint8_t* at = bytes_.data();
        bytes_ = bytes_.subspan(count);
        return at;
    }
    std::uint32_t U32() { return U32At(Take(4)); }
    std::uint16_t U16() {
        const std::uint8_t* p = Take(2);
        // Low byte first: the bytes 0x2C 0x01 give 0x012C = 300.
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
std::vector<Vec> ReadFloats(const std::uint8_t* p, int count) {
    // The copy below needs vectors without padding: 12 bytes for three floats, 8 for two.
    static_assert(sizeof(Vec) == N * sizeof(float));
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

// Alpha is not stored: every colour reads back opaque. All but the last colour are read four
// bytes at a time, the fourth (the next colour's red) then replaced by an opaque alpha.
std::vector<engine::Color32> ReadColor32Array(const std::uint8_t* p, int count) {
    static_assert(sizeof(engine::Color32) == 4);
    std::vector<engine::Color32> out(static_cast<size_t>(count));
    // There has to be at least one colour, or this wraps around; FindRuns refuses a vertex count
    // of 0.
    const std::size_t last = out.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        std::uint8_t rgba[4];
        std::memcpy(rgba, p + 3 * i, 4);
        rgba[3] = 255;
        std::memcpy(&out[i], rgba, 4);
    }
    // Reading four bytes here would run past the end of the run, so the last colour is taken byte
    // by byte. With two colours in 6 bytes, the loop reads bytes 0 to 3 and this reads 3 to 5.
    const std::uint8_t* end = p + 3 * last;
    out[last] = {end[0], end[1], end[2], 255};
    return out;
}

// The box around the positions (at least one), in one pass over the decoded run.
engine::Bounds PositionBounds(const std::vector<glm::vec3>& positions) {
    glm::vec3 lo = positions.front();
    glm::vec3 hi = lo;
    for (const glm::vec3& v : positions) {
        lo.x = std::min(lo.x, v.x);
        lo.y = std::min(lo.y, v.y);
        lo.z = std::min(lo.z, v.z);
        hi.x = std::max(hi.x, v.x);
        hi.y = std::max(hi.y, v.y);
        hi.z = std::max(hi.z, v.z);
    }
    engine::Bounds bounds;
    bounds.SetMinMax(lo, hi);
    return bounds;
}

// The 16-bit indices as `Int`s; false when one names a vertex the record does not hold.
template <typename Int>
bool ReadIndices(const std::uint8_t* p, int count, int vertexCount, std::vector<Int>& out) {
    out.resize(static_cast<std::size_t>(count));
    std::uint32_t top = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint32_t index = p[2 * i] | static_cast<std::uint32_t>(p[2 * i + 1]) << 8;
        out[i] = static_cast<Int>(index);
        top = std::max(top, index);
    }
    // Comparing the largest index once is enough: 7 against 3 vertices fails, 2 passes.
    return top < static_cast<std::uint32_t>(vertexCount);
}

// Deliberately not derived from std::runtime_error, so the handlers that turn a cut record into a
// plain failure do not catch it.
struct OldFormat {};

// Where one record's runs lie, its counts, size and trailer checked; null runs for absent channels.
struct RecordRuns {
    std::string name;
    std::int32_t indexCount = 0;
    std::int32_t vertexCount = 0;
    // The pointers lead into the bytes being read, so they are valid only as long as that buffer
    // is.
    const std::uint8_t* indices = nullptr;
    const std::uint8_t* positions = nullptr;
    const std::uint8_t* colors = nullptr;
    const std::uint8_t* normals = nullptr;
    const std::uint8_t* uvs = nullptr;
};

// Finds the runs of the record at the front of `bytes`, which then starts after it; false on a
// mismatch; throws OldFormat for the old magic and std::runtime_error for a cut string or record.
bool FindRuns(std::span<const std::uint8_t>& bytes, RecordRuns& runs) {
    Cursor in(bytes);
    const std::uint32_t magic = in.U32();
    if (magic == VertexFilteredMeshInfo::MAGIC_NONCE0_OLD)
        throw OldFormat{};
    if (magic != VertexFilteredMeshInfo::MAGIC_NONCE0)
        return false;
    // ReadString works on the same span, so `in` stands behind the name afterwards.
    runs.name = VertexFilteredMeshInfo::ReadString(bytes);
    // The length in the trailer is counted from here, behind the name, as in Write.
    const std::uint8_t* p = in.here();
    runs.indexCount = static_cast<std::int32_t>(in.U32());
    runs.vertexCount = static_cast<std::int32_t>(in.U32());
    const auto channels = static_cast<VertexChannels>(in.U16());
    // A record without indices or vertices is refused, and the decoders rely on this:
    // PositionBounds and ReadColor32Array need at least one element.
    if (runs.indexCount <= 0 || runs.vertexCount <= 0)
        return false;
    // Bytes for one vertex, beginning with its position. With all three channels it is 12 + 3 + 12
    // + 8 = 35. The 64-bit type keeps the products of large counts from overflowing.
    std::int64_t perVertex = 12;
    if (HasChannel(channels, VertexChannels::Colors))
        perVertex += 3;
    if (HasChannel(channels, VertexChannels::Normals))
        perVertex += 12;
    if (HasChannel(channels, VertexChannels::UVs))
        perVertex += 8;
    // Refuse counts the file cannot hold before anything is allocated for them.
    if (2 * std::int64_t{runs.indexCount} + runs.vertexCount * perVertex + 4 > static_cast<std::int64_t>(in.left()))
        return false;
    const auto vertices = static_cast<std::size_t>(runs.vertexCount);
    // The runs are taken in the order in which Write puts them out; a change there has to be made
    // here and in the sum above as well.
    runs.indices = in.Take(static_cast<std::size_t>(runs.indexCount) * 2);
    runs.positions = in.Take(vertices * 12);
    if (HasChannel(channels, VertexChannels::Colors))
        runs.colors = in.Take(vertices * 3);
    if (HasChannel(channels, VertexChannels::Normals))
        runs.normals = in.Take(vertices * 12);
    if (HasChannel(channels, VertexChannels::UVs))
        runs.uvs = in.Take(vertices * 8);
    // Three indices and three vertices without channels give 10 + 6 + 36 = 52. A trailer that does
    // not match means that the counts, the channels or the position are wrong; it does not cover
    // the values themselves.
    const auto length = static_cast<std::uint32_t>(in.here() - p);
    return in.U32() == (length ^ VertexFilteredMeshInfo::MAGIC_NONCE1);
}

} // namespace

// Writes the length in groups of seven bits, lowest first, with the high bit set while more
// follow. 300 becomes 0xAC 0x02: 300 & 0x7F is 0x2C, marked with 0x80, and 300 >> 7 is 2. An empty
// text still writes one zero byte.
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
        // Five groups cover 32 bits, with shifts from 0 to 28. A sixth would shift by more than
        // the type holds, so damaged input stops here.
        if (shift > 28)
            throw std::runtime_error("a string length of more than five groups");
        const std::uint8_t byte = *in.Take(1);
        // For 0xAC 0x02 this collects 44 and then 2 << 7 = 256, together 300.
        length |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    // Take checks the length against the bytes left before the string is allocated, so a huge
    // damaged length throws instead.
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

// The stream must be able to report its position, as the trailer is computed from two positions.
// Each channel present has to be as long as `positions`, because a single vertex count is stored
// for all runs. Indices take 16 bits and so must be below 65536.
void VertexFilteredMeshInfo::Write(std::ostream& out) const {
    BinaryWriter w(out);
    w.WriteU32(MAGIC_NONCE0);
    // The name goes straight to `out` while the rest goes through `w`, so the two must not hold
    // bytes back from each other.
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
    // Channels absent from the record must not keep the values of an earlier read.
    Clear();
    try {
        RecordRuns runs;
        // FindRuns has to succeed first, as it sets the pointers and counts ReadIndices uses.
        // After a failure the indices may already be filled and `bytes` may have moved on, so
        // neither is of use to the caller.
        if (!FindRuns(bytes, runs) || !ReadIndices(runs.indices, runs.indexCount, runs.vertexCount, indicies))
            return false;
        name = std::move(runs.name);
        positions = ReadFloats<glm::vec3, 3>(runs.positions, runs.vertexCount);
        if (runs.colors)
            colors = ReadColor32Array(runs.colors, runs.vertexCount);
        if (runs.normals)
            normals = ReadFloats<glm::vec3, 3>(runs.normals, runs.vertexCount);
        if (runs.uvs)
            uvs = ReadFloats<glm::vec2, 2>(runs.uvs, runs.vertexCount);
        return true;
    } catch (const OldFormat&) {
        // An exception thrown inside a handler is not caught by the handlers beside it, so this
        // one leaves the function in spite of its type.
        throw std::runtime_error("Old format mesh bake! Change your cache version!");
    } catch (const std::runtime_error&) {
        return false; // the bytes ended inside the record
    }
}

// Decodes straight into a mesh without an object of this type in between. Null stands for a
// damaged record; the old format throws, and VertexBakeConfig ends its reading in both cases.
std::shared_ptr<engine::Mesh> VertexFilteredMeshInfo::ReadMesh(std::span<const std::uint8_t>& bytes) {
    try {
        RecordRuns runs;
        std::vector<std::uint32_t> triangles;
        if (!FindRuns(bytes, runs) || !ReadIndices(runs.indices, runs.indexCount, runs.vertexCount, triangles))
            return nullptr;
        auto mesh = std::make_shared<engine::Mesh>(std::move(runs.name));
        std::vector<glm::vec3> positions = ReadFloats<glm::vec3, 3>(runs.positions, runs.vertexCount);
        // The box has to be computed before the next line moves the positions away.
        mesh->SetBounds(PositionBounds(positions));
        mesh->SetVertices(std::move(positions));
        if (runs.colors)
            mesh->SetColors(ReadColor32Array(runs.colors, runs.vertexCount));
        if (runs.normals)
            mesh->SetNormals(ReadFloats<glm::vec3, 3>(runs.normals, runs.vertexCount));
        if (runs.uvs)
            mesh->SetUVs(ReadFloats<glm::vec2, 2>(runs.uvs, runs.vertexCount));
        mesh->SetTriangles(std::move(triangles), 0);
        mesh->UploadMeshData(true);
        return mesh;
    } catch (const OldFormat&) {
        throw std::runtime_error("Old format mesh bake! Change your cache version!");
    } catch (const std::runtime_error&) {
        return nullptr; // the bytes ended inside the record
    }
}

std::shared_ptr<engine::Mesh> VertexFilteredMeshInfo::ToMesh() const {
    auto mesh = std::make_shared<engine::Mesh>();
    Apply(*mesh);
    return mesh;
}

// Absent channels and an absent name leave what the mesh already has.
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
    // Only index list 0 is taken, and Apply sets only that one.
    const auto& indices = mesh.GetIndices(0);
    info.indicies.assign(indices.begin(), indices.end());
    info.positions = mesh.vertices();
    // A channel that is wanted but empty in the mesh stays unset. Otherwise GetChannels would
    // announce a run that Write has no values for, and the record could not be read back.
    if (HasChannel(channels, VertexChannels::Colors) && !mesh.colors32().empty())
        info.colors = mesh.colors32();
    if (HasChannel(channels, VertexChannels::Normals) && !mesh.normals().empty())
        info.normals = mesh.normals();
    if (HasChannel(channels, VertexChannels::UVs) && !mesh.uv().empty())
        info.uvs = mesh.uv();
    return info;
}
