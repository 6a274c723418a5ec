/*
 * Moves a skin from one skeleton to another by matching bone names. CollectBones walks the active
 * hierarchy once to build the name map, and CopySkin uses that map to point the target's bone list
 * at the new skeleton.
 */
#include "shop/SkinCopy.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "shop/Costume.h"

namespace {
void Visit(engine::Transform& t, bool self, BoneMap& out) {
    // An inactive object hides its whole subtree from the search, not just itself.
    if (!t.gameObject().activeSelf()) return;
    if (self) {
        const std::string& name = t.gameObject().name();
        if (std::find(Costume::boneNames.begin(), Costume::boneNames.end(), name) != Costume::boneNames.end())
            out.emplace(name, &t);
    }
    for (std::size_t i = 0; i < t.childCount(); ++i) Visit(*t.GetChild(i), true, out);
}
}  // namespace

BoneMap CollectBones(engine::Transform& root, bool includeRoot) {
    BoneMap bones;
    Visit(root, includeRoot, bones);
    return bones;
}

void CopySkin(const engine::SkinnedMeshRenderer& skin, engine::SkinnedMeshRenderer& target, const BoneMap& bones) {
    target.sharedMesh = skin.sharedMesh;
    target.bones.clear();
    target.bones.reserve(skin.bones.size());
    for (const auto& bone : skin.bones) {
        // An unmatched bone still takes up its slot as null, because the mesh's skin weights
        // address bones by position.
        const auto it = bone ? bones.find(bone->gameObject().name()) : bones.end();
        target.bones.push_back(it != bones.end() ? it->second : engine::Ref<engine::Transform>());
    }
    const auto material = skin.sharedMaterial();
    target.SetSharedMaterial(material ? std::make_shared<engine::Material>(*material) : nullptr);
}
