#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/resources/Asset.h"

namespace engine {

/// How the indices of a sub-mesh are read.
enum class MeshTopology { Triangles, Lines, Points };

/// Up to four bone influences of one vertex; weights sum to 1.
struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{0, 0, 0, 0};
};

/// Geometry: vertices with optional colours, normals, first UVs and bone weights, and one index
/// list per sub-mesh. A mesh is an asset shared by renderers through `std::shared_ptr`.
/// Trap: after `UploadMeshData(true)` the CPU arrays are gone (`isReadable` false); reading them
/// then gives empty arrays, while the device keeps drawing the uploaded copy.
class Mesh final : public Asset {
public:
    struct SubMesh {
        std::vector<std::uint32_t> indices;
        MeshTopology topology = MeshTopology::Triangles;
    };

    Mesh() = default;
    explicit Mesh(std::string name) { SetName(std::move(name)); }
    /// A copy of the CPU arrays (readable, not yet uploaded).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    [[nodiscard]] const std::vector<glm::vec3>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<Color32>& colors32() const { return colors_; }
    [[nodiscard]] const std::vector<glm::vec3>& normals() const { return normals_; }
    [[nodiscard]] const std::vector<glm::vec2>& uv() const { return uv_; }
    [[nodiscard]] const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    /// Inverse bind matrices, one per bone of a skinned renderer.
    [[nodiscard]] const std::vector<glm::mat4>& bindposes() const { return bindposes_; }
    /// Vertex count; stays known after the CPU copy was released.
    [[nodiscard]] int vertexCount() const { return vertexCount_; }

    /// Replaces the positions. Other channels must then match in length or be empty.
    void SetVertices(std::vector<glm::vec3> v);
    void SetColors(std::vector<Color32> c);
    void SetColors(const std::vector<Color>& c);
    void SetNormals(std::vector<glm::vec3> n);
    void SetUVs(std::vector<glm::vec2> uv);
    void SetBoneWeights(std::vector<BoneWeight> w);
    void SetBindposes(std::vector<glm::mat4> b);

    [[nodiscard]] int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    /// Grows or shrinks the sub-mesh list; new ones are empty triangle lists.
    void SetSubMeshCount(int count);
    /// Sets the indices of one sub-mesh (growing the list as needed). Throws
    /// std::out_of_range when an index is not below the vertex count.
    void SetIndices(std::vector<std::uint32_t> indices, MeshTopology topology, int subMesh = 0);
    void SetTriangles(std::vector<std::uint32_t> triangles, int subMesh = 0) {
        SetIndices(std::move(triangles), MeshTopology::Triangles, subMesh);
    }
    /// Indices of a sub-mesh; empty for a sub-mesh that does not exist or after release.
    [[nodiscard]] const std::vector<std::uint32_t>& GetIndices(int subMesh = 0) const;
    [[nodiscard]] MeshTopology GetTopology(int subMesh = 0) const;
    [[nodiscard]] const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }

    /// The local box around all vertices; set by `RecalculateBounds` or by hand.
    [[nodiscard]] const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();

    /// Empties every array and sub-mesh (the name stays).
    void Clear();

    /// Hands the arrays to the render device (when one exists); with `markNoLongerReadable`
    /// the CPU copy is released afterwards.
    void UploadMeshData(bool markNoLongerReadable);
    [[nodiscard]] bool isReadable() const { return readable_; }

    /// Bumped on every change; the device re-uploads when it differs from what it holds.
    [[nodiscard]] std::uint64_t version() const { return version_; }
    /// Storage the device attaches to this mesh (its buffers); freed with the mesh.
    mutable std::shared_ptr<void> deviceData;

private:
    void Touch() { ++version_; }

    std::vector<glm::vec3> vertices_;
    std::vector<Color32> colors_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<glm::mat4> bindposes_;
    std::vector<SubMesh> subMeshes_;
    Bounds bounds_;
    int vertexCount_ = 0;
    bool readable_ = true;
    std::uint64_t version_ = 1;
};

} // namespace engine
