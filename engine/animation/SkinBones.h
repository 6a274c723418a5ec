#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class FieldVisitor;

/// What a skinned mesh needs to follow an animated skeleton: its bones by object path under the
/// mesh's root and, per bone, the bind pose (the inverse of the bone's mesh-space matrix when
/// the mesh was bound, as meshes store it). The renderer keeps one of these beside its mesh;
/// animators move the bone transforms, and `SkinMatrices` turns them into the per-bone matrices
/// a skinning shader takes. A bone path that names nothing is left null and its matrix is the
/// identity, so a missing bone shows the mesh in its bind pose there rather than failing.
class SkinBones {
public:
    /// Paths from `root` ("Hips", "Hips/Spine"), in the order of the mesh's bone indices.
    std::vector<std::string> bonePaths;
    /// One per bone: mesh space to bone space at bind time.
    std::vector<glm::mat4> bindPoses;
    /// The bone that places the mesh (its bounds follow it); a path like the others, "" for root.
    std::string rootBonePath;
    void VisitFields(FieldVisitor& v);

    /// Finds the bones under `root`; call again when the hierarchy changes.
    void Bind(Transform& root);
    [[nodiscard]] const std::vector<Ref<Transform>>& bones() const { return bones_; }
    [[nodiscard]] Transform* rootBone() const { return rootBone_.get(); }

    /// Per bone: meshToWorld⁻¹ × bone.localToWorld × bindPose, i.e. the matrix that moves a
    /// mesh-space vertex bound to the bone to where the bone is now, in the space of
    /// `meshToWorld` (the renderer's own transform). Writes into `out` (resized).
    void SkinMatrices(const glm::mat4& meshToWorld, std::vector<glm::mat4>& out) const;

private:
    std::vector<Ref<Transform>> bones_;
    Ref<Transform> rootBone_;
};

} // namespace engine
