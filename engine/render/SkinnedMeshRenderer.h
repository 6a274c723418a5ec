#pragma once

#include <memory>
#include <vector>

#include "engine/resources/Serializable.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace engine {

/// Draws a mesh deformed by bones: vertex v goes to Σ weight_i × bone_i.localToWorld ×
/// bindpose_i × v. Bones are transforms (usually inside the same template); the vertices of a
/// missing bone keep their rest pose at the renderer (renderer.localToWorld × v), so a part
/// lent without its skeleton (a shop preview) still shows whole.
class SkinnedMeshRenderer final : public Serializable<SkinnedMeshRenderer, Renderer> {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    /// The deformed vertices and normals, in world space, into `out` (replacing its arrays,
    /// keeping the mesh's colours, UVs and sub-meshes). Needs a readable mesh; a mesh without
    /// bone weights is only moved by the renderer's transform.
    void BakeMesh(Mesh& out) const;

    /// The mesh's bounds carried by the root bone's transform (the renderer's own without
    /// one). Cheap, so culling never skins; trap: a pose reaching beyond those bounds can be
    /// culled while partly on screen; give such meshes larger bounds (`Mesh::SetBounds`).
    [[nodiscard]] Bounds bounds() const override;
    /// The rest mesh: the pose is deformed only by a device that draws it (`Deform`).
    [[nodiscard]] const Mesh* PrepareDraw(const Camera& camera, glm::mat4& model) override;
    /// The renderer's own pose mesh while the shared mesh is readable (null without one).
    [[nodiscard]] Mesh* deformTarget() override;
    /// `BakeMesh` into the pose mesh.
    void Deform() override;

    /// "mesh", "bones", "rootBone" and the renderer fields.
    void VisitFields(FieldVisitor& v);

private:
    [[nodiscard]] std::vector<glm::mat4> SkinMatrices() const;
    ScratchMesh pose_;
};

} // namespace engine
