#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class FieldVisitor;

/// Binds a skinned mesh to a skeleton by bone paths, for meshes made or re-dressed at run time
/// (a costume's mesh put on the rider's skeleton). The renderer takes the result as its bones
/// and root bone, and the mesh keeps the bind poses, which `BindPoses` computes for a skeleton
/// in the pose the mesh was modelled in. Skinning itself (bone × bind pose × vertex) is the
/// renderer's.
class SkinBones {
public:
    /// Paths from the skeleton's root ("Hips", "Hips/Spine"; "" for the root itself), in the
    /// order of the mesh's bone indices.
    std::vector<std::string> bonePaths;
    /// The bone whose transform carries the mesh's bounds; a path like the others.
    std::string rootBonePath;
    void VisitFields(FieldVisitor& v);

    /// Finds the bones under `root`; a path that names nothing stays null (the renderer then
    /// uses its own transform for that bone). Call again when the hierarchy changes.
    void Bind(Transform& root);
    [[nodiscard]] const std::vector<Ref<Transform>>& bones() const { return bones_; }
    [[nodiscard]] const Ref<Transform>& rootBone() const { return rootBone_; }

    /// Per bone: bone.worldToLocal × mesh.localToWorld, i.e. mesh space to bone space as the
    /// bones stand now (identity for a null bone). Taken in the bind pose, these make the
    /// renderer draw the mesh undeformed.
    [[nodiscard]] static std::vector<glm::mat4> BindPoses(const std::vector<Ref<Transform>>& bones,
                                                          const Transform& mesh);

private:
    std::vector<Ref<Transform>> bones_;
    Ref<Transform> rootBone_;
};

} // namespace engine
