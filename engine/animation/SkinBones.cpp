/*
 * Resolves stored bone paths to transforms under a given root, and computes the matrices that take
 * mesh space to bone space. `BindPoses` is static and works on whatever bone list it is handed.
 */
#include "engine/animation/SkinBones.h"

#include "engine/resources/Fields.h"

namespace engine {

void SkinBones::VisitFields(FieldVisitor& v) {
    Field(v, "bonePaths", bonePaths);
    Field(v, "rootBonePath", rootBonePath);
}

void SkinBones::Bind(Transform& root) {
    bones_.clear();
    bones_.reserve(bonePaths.size());
    // A path that finds nothing still takes a slot, so later bones keep their index.
    for (const std::string& path : bonePaths) bones_.emplace_back(path.empty() ? &root : root.Find(path));
    rootBone_ = rootBonePath.empty() ? &root : root.Find(rootBonePath);
}

std::vector<glm::mat4> SkinBones::BindPoses(const std::vector<Ref<Transform>>& bones, const Transform& mesh) {
    std::vector<glm::mat4> poses(bones.size(), glm::mat4(1.0f));
    const glm::mat4 meshToWorld = mesh.localToWorldMatrix();
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (const Transform* bone = bones[i].get()) poses[i] = bone->worldToLocalMatrix() * meshToWorld;
    return poses;
}

} // namespace engine
