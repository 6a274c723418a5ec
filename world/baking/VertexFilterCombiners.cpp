// The mesh merges of VertexFilter: baked static meshes and the two skinned merges.
#include "world/baking/VertexFilter.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "world/VertexFilteredMeshInfo.h"
#include "world/baking/LightBakeParams.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace {
// Kept at file scope so that BakeMesh can bind a reference to it that stays valid.
const VertexBakeConfig::BakeSource kNoSource{};

/// Clamped to 0..1, times 255, truncated (a colour of 0.999 stays 254).
std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f); }

// Snow can lift a channel above 1; the clamp in ToByte brings it back to 255 at most.
engine::Color32 ToColor32(const engine::Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

glm::vec3 TransformPoint(const glm::mat4& m, const glm::vec3& p) {
    const glm::vec4 h = m * glm::vec4(p, 1.0f);
    // For a plain move, turn or scale w is 1 and the division changes nothing.
    return glm::vec3(h) / h.w;
}

/// The mesh's normals through the upper 3x3 of `m`, normalised; empty when it has none.
std::vector<glm::vec3> TransformNormals(const glm::mat4& m, const engine::Mesh& mesh) {
    // The 3x3 part leaves the translation out, and normalising takes the scale out again.
    const glm::mat3 basis(m);
    std::vector<glm::vec3> out;
    out.reserve(mesh.normals().size());
    for (const glm::vec3& n : mesh.normals()) out.push_back(glm::normalize(basis * n));
    return out;
}

/// The mesh's colours as floats, white when it has not one per vertex.
std::vector<engine::Color> ColoursOf(const engine::Mesh& mesh) {
    const auto& bytes = mesh.colors32();
    // White is neutral under the later multiplication by tint, so such a mesh takes on the plain
    // tint colour.
    if (bytes.size() != mesh.vertices().size()) return std::vector<engine::Color>(mesh.vertices().size(), engine::Color::white());
    return {bytes.begin(), bytes.end()};
}

/// Every sub-mesh's indices plus `base`, the second and third of each triangle swapped when
/// `flip` (a mirroring transform would otherwise turn the faces inside out).
template <typename Index>
void AppendTriangles(const engine::Mesh& mesh, std::uint32_t base, bool flip, std::vector<Index>& out) {
    for (const auto& sub : mesh.subMeshes()) {
        // Marks where this sub-mesh begins, so that the flip leaves the triangles already in `out`
        // alone. With base 4 the triangle 0 2 1 becomes 4 6 5, and flipped 4 5 6.
        const std::size_t start = out.size();
        for (std::uint32_t index : sub.indices) out.push_back(static_cast<Index>(index + base));
        if (!flip) continue;
        for (std::size_t t = start; t + 2 < out.size(); t += 3) std::swap(out[t + 1], out[t + 2]);
    }
}

// The channels of a skinned mesh being combined, one entry per vertex (weights included).
struct SkinnedParts {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<engine::Color> colours;
    std::vector<engine::BoneWeight> weights;
    // One per bone, not per vertex; the weights index into this list.
    std::vector<glm::mat4> bindposes;
    std::vector<std::uint32_t> indices;

    void Reserve(std::size_t vertices, std::size_t poses) {
        positions.reserve(vertices);
        normals.reserve(vertices);
        colours.reserve(vertices);
        weights.reserve(vertices);
        bindposes.reserve(poses);
    }
    // Moves most lists into the mesh, so it can be called once, after everything has been
    // appended.
    std::shared_ptr<engine::Mesh> Build() {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetColors(colours);
        mesh->SetBoneWeights(std::move(weights));
        mesh->SetBindposes(std::move(bindposes));
        mesh->SetTriangles(std::move(indices));
        mesh->RecalculateBounds();
        // False keeps the mesh data readable after the upload.
        mesh->UploadMeshData(false);
        return mesh;
    }
};
} // namespace

// Works in two passes: the first counts vertices and indices, to refuse an oversized merge before
// any work and to reserve memory once; the second appends entry after entry. Colours go through
// tint, then filters, then light, so the filters match the tinted but unlit colour.
std::optional<VertexFilteredMeshInfo> VertexFilter::BakeMesh(std::span<const CombineEntry> instances,
                                                             std::span<const VertexBakeConfig::BakeSource> sources,
                                                             VertexChannels channels, std::int32_t flags,
                                                             const LightBakeParams* lightParams) {
    LoadFilters();
    std::size_t vertexTotal = 0;
    std::size_t indexTotal = 0;
    for (const CombineEntry& entry : instances) {
        vertexTotal += entry.mesh->vertices().size();
        for (const auto& sub : entry.mesh->subMeshes()) indexTotal += sub.indices.size();
    }
    // Exactly 65000 vertices still pass, which keeps every index within 16 bits.
    if (vertexTotal > static_cast<std::size_t>(MAX_BAKE_VERTICES)) return std::nullopt;

    const bool outNormals = HasChannel(channels, VertexChannels::Normals);
    const bool outColours = HasChannel(channels, VertexChannels::Colors);
    const bool outUVs = HasChannel(channels, VertexChannels::UVs);
    VertexFilteredMeshInfo info;
    info.positions.reserve(vertexTotal);
    info.indicies.reserve(indexTotal);
    // Channels that were not asked for stay empty optionals, so a reader can tell them from
    // channels without data.
    if (outNormals) info.normals.emplace().reserve(vertexTotal);
    if (outColours) info.colors.emplace().reserve(vertexTotal);
    if (outUVs) info.uvs.emplace().reserve(vertexTotal);

    std::uint32_t base = 0;
    for (const CombineEntry& entry : instances) {
        const engine::Mesh& mesh = *entry.mesh;
        const glm::mat4& m = entry.transform;
        // An index outside the group's sources (never made by the section bake) takes no source options.
        const bool known = entry.source >= 0 && static_cast<std::size_t>(entry.source) < sources.size();
        const VertexBakeConfig::BakeSource& source = known ? sources[static_cast<std::size_t>(entry.source)] : kNoSource;
        for (const glm::vec3& v : mesh.vertices()) info.positions.push_back(TransformPoint(m, v));
        const std::vector<glm::vec3> normals = TransformNormals(m, mesh);
        const std::size_t n = mesh.vertices().size();
        // Channels stay one per vertex even for a mesh that lacks one (up normals, zero UVs).
        if (outNormals) {
            info.normals->insert(info.normals->end(), normals.begin(), normals.end());
            // `base` counts the vertices of the entries before this one, so base + n is the length
            // every channel must have by now. The resize fills up whatever the mesh did not
            // supply.
            info.normals->resize(base + n, glm::vec3(0.0f, 1.0f, 0.0f));
        }
        if (outUVs) {
            const bool offset = source.offsetUVs && source.material;
            // The target material has its own texture settings, so the source's scale and offset
            // are worked into the UVs. With scale 0.5 and offset 0.25, a coordinate of 1 becomes
            // 0.75.
            const glm::vec2 scale = offset ? source.material->mainTextureScale() : glm::vec2(1.0f);
            const glm::vec2 shift = offset ? source.material->mainTextureOffset() : glm::vec2(0.0f);
            for (const glm::vec2& uv : mesh.uv()) info.uvs->push_back(uv * scale + shift);
            info.uvs->resize(base + n, glm::vec2(0.0f));
        }
        if (outColours) {
            std::vector<engine::Color> colours = ColoursOf(mesh);
            if (source.tint && source.material) {
                const engine::Color tint = source.material->color();
                for (engine::Color& c : colours) c = c * tint;
            }
            // The normals used here are already in the space of the result, so snow falls on faces
            // that point up after placement. A mesh without normals passes null and gets no snow.
            const std::vector<glm::vec3>* filterNormals = normals.empty() ? nullptr : &normals;
            if (flags != 0) ApplyColorFilters(mesh.name(), flags, &colours, filterNormals);
            // The loop also stops at the end of the normals, so a mesh without any stays unlit.
            if (lightParams && source.light)
                for (std::size_t i = 0; i < colours.size() && i < normals.size(); ++i)
                    colours[i] = colours[i] * lightParams->CalcLighting(normals[i]);
            for (const engine::Color& c : colours) info.colors->push_back(ToColor32(c));
        }
        // A negative determinant means the transform mirrors, as a scale of -1 on one axis does.
        AppendTriangles(mesh, base, glm::determinant(m) < 0.0f, info.indicies);
        // Advanced last, since the padding and the indices above need the start of this entry.
        base += static_cast<std::uint32_t>(n);
    }
    return info;
}

// Vertices are stored already placed in the space of the result, and the bind pose undoes that
// placement before the bone applies its own. For a piece at x = 3, a vertex at 1 is stored at 4;
// the bind pose takes it back to 1, and the unmoved bone puts it at 4 again.
std::shared_ptr<engine::Mesh> VertexFilter::CreateSkinnedMesh(std::span<const CombineEntry> instances,
                                                              std::int32_t flags) {
    LoadFilters();
    std::size_t vertexTotal = 0;
    for (const CombineEntry& entry : instances) vertexTotal += entry.mesh->vertices().size();
    SkinnedParts parts;
    parts.Reserve(vertexTotal, instances.size());

    std::uint32_t base = 0;
    for (std::size_t e = 0; e < instances.size(); ++e) {
        const engine::Mesh& mesh = *instances[e].mesh;
        const glm::mat4& m = instances[e].transform;
        const std::vector<glm::vec3> meshNormals = TransformNormals(m, mesh);
        std::vector<engine::Color> meshColours = ColoursOf(mesh);
        // Called even when `flags` is 0, unlike in BakeMesh, so rules that ask for no state bit
        // still recolour the pieces.
        ApplyColorFilters(mesh.name(), flags, &meshColours, &meshNormals);
        engine::BoneWeight weight;
        weight.boneIndex[0] = static_cast<int>(e);
        // Full weight on a single bone keeps the piece rigid.
        weight.weight[0] = 1.0f;
        for (const glm::vec3& v : mesh.vertices()) parts.positions.push_back(TransformPoint(m, v));
        parts.normals.insert(parts.normals.end(), meshNormals.begin(), meshNormals.end());
        parts.colours.insert(parts.colours.end(), meshColours.begin(), meshColours.end());
        parts.weights.insert(parts.weights.end(), mesh.vertices().size(), weight);
        parts.bindposes.push_back(glm::inverse(m));
        AppendTriangles(mesh, base, glm::determinant(m) < 0.0f, parts.indices);
        base += static_cast<std::uint32_t>(mesh.vertices().size());
    }
    return parts.Build();
}

// Joins meshes that already share one space, so positions and normals are copied without a
// transform. A renderer of the result needs the bones of the meshes joined in the same order as
// `meshes`.
std::shared_ptr<engine::Mesh> VertexFilter::CombineSkinnedMeshes(std::span<const std::shared_ptr<const engine::Mesh>> meshes,
                                                                 std::int32_t flags) {
    LoadFilters();
    std::size_t vertexTotal = 0;
    std::size_t poseTotal = 0;
    for (const auto& mesh : meshes) {
        vertexTotal += mesh->vertices().size();
        poseTotal += mesh->bindposes().size();
    }
    SkinnedParts parts;
    parts.Reserve(vertexTotal, poseTotal);

    std::uint32_t base = 0;
    for (const auto& mesh : meshes) {
        // Read before this mesh's bind poses are appended. After a first mesh with three bones,
        // bone 0 of the second becomes bone 3.
        const int boneOffset = static_cast<int>(parts.bindposes.size());
        std::vector<engine::Color> meshColours = ColoursOf(*mesh);
        ApplyColorFilters(mesh->name(), flags, &meshColours, &mesh->normals());
        parts.positions.insert(parts.positions.end(), mesh->vertices().begin(), mesh->vertices().end());
        parts.normals.insert(parts.normals.end(), mesh->normals().begin(), mesh->normals().end());
        parts.colours.insert(parts.colours.end(), meshColours.begin(), meshColours.end());
        // Taken by value, as the offset must not change the source mesh.
        for (engine::BoneWeight weight : mesh->boneWeights()) {
            for (int& bone : weight.boneIndex) bone += boneOffset;
            parts.weights.push_back(weight);
        }
        parts.bindposes.insert(parts.bindposes.end(), mesh->bindposes().begin(), mesh->bindposes().end());
        // Nothing is transformed here, so nothing can be mirrored and no flip is needed.
        AppendTriangles(*mesh, base, false, parts.indices);
        // Vertices and bones are counted apart: this shifts the indices, `boneOffset` the weights.
        base += static_cast<std::uint32_t>(mesh->vertices().size());
    }
    return parts.Build();
}
