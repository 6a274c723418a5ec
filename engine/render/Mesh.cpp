/*
 * Holds geometry on the CPU and tracks when the device's copy is out of date. The array setters
 * call Touch, which raises the version the device compares with its own. Fill in vertices before
 * indices, since SetIndices checks against the vertex count, and call UploadMeshData last if the
 * arrays are to be released.
 */
#include "engine/render/Mesh.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/render/RenderDevice.h"

namespace engine {

// deviceData, readable_ and version_ are left at their defaults, so the copy does not share the
// source's device buffers and gets its own upload.
Mesh::Mesh(const Mesh& other)
    : Asset(other), vertices_(other.vertices_), colors_(other.colors_), normals_(other.normals_),
      uv_(other.uv_), boneWeights_(other.boneWeights_), bindposes_(other.bindposes_),
      subMeshes_(other.subMeshes_), bounds_(other.bounds_), vertexCount_(other.vertexCount_) {}

Mesh::~Mesh() = default;

void Mesh::SetVertices(std::vector<glm::vec3> v) {
    vertices_ = std::move(v);
    vertexCount_ = static_cast<int>(vertices_.size());
    // Fresh positions make a mesh readable again after its arrays were released.
    readable_ = true;
    Touch();
}

void Mesh::SetColors(std::vector<Color32> c) {
    colors_ = std::move(c);
    Touch();
}

void Mesh::SetColors(const std::vector<Color>& c) {
    colors_.assign(c.begin(), c.end());
    Touch();
}

void Mesh::SetNormals(std::vector<glm::vec3> n) {
    normals_ = std::move(n);
    Touch();
}

void Mesh::SetUVs(std::vector<glm::vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> w) {
    boneWeights_ = std::move(w);
    Touch();
}

void Mesh::SetBindposes(std::vector<glm::mat4> b) {
    bindposes_ = std::move(b);
    Touch();
}

void Mesh::SetSubMeshCount(int count) {
    // A negative count is treated as zero; cast directly, it would ask for an enormous list.
    subMeshes_.resize(static_cast<std::size_t>(std::max(0, count)));
    Touch();
}

void Mesh::SetIndices(std::vector<std::uint32_t> indices, MeshTopology topology, int subMesh) {
    if (subMesh < 0) throw std::out_of_range("Mesh.SetIndices: negative sub-mesh index");
    // All indices are checked before anything is stored, so a bad one throws with the mesh
    // unchanged. With 4 vertices, index 3 passes and 4 throws.
    for (std::uint32_t i : indices)
        if (i >= static_cast<std::uint32_t>(vertexCount_))
            throw std::out_of_range(fmt::format("Mesh '{}': index {} is not below the vertex count {}",
                                                name(), i, vertexCount_));
    // Setting sub-mesh 2 on a mesh that has one grows the list to three and leaves sub-mesh 1 as
    // an empty triangle list.
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes_[static_cast<std::size_t>(subMesh)] = {std::move(indices), topology};
    Touch();
}

const std::vector<std::uint32_t>& Mesh::GetIndices(int subMesh) const {
    // The result is a reference, so a missing sub-mesh needs an empty list that outlives the call.
    static const std::vector<std::uint32_t> kNone;
    if (subMesh < 0 || subMesh >= subMeshCount()) return kNone;
    return subMeshes_[static_cast<std::size_t>(subMesh)].indices;
}

MeshTopology Mesh::GetTopology(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return MeshTopology::Triangles;
    return subMeshes_[static_cast<std::size_t>(subMesh)].topology;
}

void Mesh::RecalculateBounds() {
    // Released arrays count as empty too and would reset the box, so call this before they are
    // dropped.
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the geometry lies away from
    // it.
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
    vertices_.clear();
    colors_.clear();
    normals_.clear();
    uv_.clear();
    boneWeights_.clear();
    subMeshes_.clear();
    vertexCount_ = 0;
    readable_ = true;
    Touch();
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
    // The upload has to come before the release, while the arrays still hold data.
    if (RenderDevice* device = RenderDevice::Current()) device->UploadMesh(*this);
    if (!markNoLongerReadable) return;
    // Keep the sub-mesh count and topology; only the arrays go.
    vertices_ = {};
    colors_ = {};
    normals_ = {};
    uv_ = {};
    boneWeights_ = {};
    for (auto& s : subMeshes_) s.indices = {};
    // The version is not raised here: the device would see a change and upload the emptied arrays
    // over its good copy. vertexCount_ also keeps its value.
    readable_ = false;
}

} // namespace engine
