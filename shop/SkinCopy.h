#pragma once
// Dressing one skinned renderer from another: what the costume and its previews share.

#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class SkinnedMeshRenderer;
}

using BoneMap = std::map<std::string, engine::Ref<engine::Transform>>;

/// The transforms under `root` (and `root` itself with `includeRoot`) on active objects whose
/// names are costume bone names; the first of a repeated name wins.
[[nodiscard]] BoneMap CollectBones(engine::Transform& root, bool includeRoot);

/// `target` takes `skin`'s shared mesh, its bone list remapped by name onto `bones` (a bone the
/// map lacks comes out null) and a copy of its material.
void CopySkin(const engine::SkinnedMeshRenderer& skin, engine::SkinnedMeshRenderer& target, const BoneMap& bones);
