#include "engine/animation/SkinBones.h"

#include <array>

#include "engine/resources/Fields.h"

namespace engine {

void SkinBones::VisitFields(FieldVisitor& v) {
    Field(v, "bonePaths", bonePaths);
    // Matrices are written as 16 numbers, column by column.
    std::vector<std::array<float, 16>> poses(bindPoses.size());
    for (std::size_t i = 0; i < bindPoses.size(); ++i)
        for (int c = 0; c < 16; ++c) poses[i][static_cast<std::size_t>(c)] = bindPoses[i][c / 4][c % 4];
    Field(v, "bindPoses", poses);
    bindPoses.assign(poses.size(), glm::mat4(1.0f));
    for (std::size_t i = 0; i < poses.size(); ++i)
        for (int c = 0; c < 16; ++c) bindPoses[i][c / 4][c % 4] = poses[i][static_cast<std::size_t>(c)];
    Field(v, "rootBonePath", rootBonePath);
}

void SkinBones::Bind(Transform& root) {
    bones_.clear();
    bones_.reserve(bonePaths.size());
    for (const std::string& path : bonePaths) bones_.emplace_back(path.empty() ? &root : root.Find(path));
    rootBone_ = rootBonePath.empty() ? &root : root.Find(rootBonePath);
}

void SkinBones::SkinMatrices(const glm::mat4& meshToWorld, std::vector<glm::mat4>& out) const {
    out.assign(bones_.size(), glm::mat4(1.0f));
    const glm::mat4 worldToMesh = glm::inverse(meshToWorld);
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const Transform* bone = bones_[i].get();
        if (!bone) continue;
        const glm::mat4 bind = i < bindPoses.size() ? bindPoses[i] : glm::mat4(1.0f);
        out[i] = worldToMesh * bone->localToWorldMatrix() * bind;
    }
}

} // namespace engine
