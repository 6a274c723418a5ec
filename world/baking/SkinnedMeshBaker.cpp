/*
 * Collects the rigid meshes under a skinned renderer's root bone, has VertexFilter merge them, and
 * gives that renderer the merged mesh together with the bones it refers to.
 */
#include "world/baking/SkinnedMeshBaker.h"

#include "world/baking/VertexFilter.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <vector>

void SkinnedMeshBaker::Start() {
    auto* skinned = gameObject().GetComponent<engine::SkinnedMeshRenderer>();
    engine::Transform* root = skinned ? skinned->rootBone.get() : nullptr;
    if (!root) return;
    // The root bone's space is the space of the merged mesh, so each piece is placed relative to
    // it.
    const glm::mat4 toRoot = root->worldToLocalMatrix();
    std::vector<VertexFilter::CombineEntry> entries;
    std::vector<engine::Ref<engine::Transform>> bones;
    for (engine::MeshRenderer* renderer : root->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        const auto* filter = renderer->gameObject().GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;  // nothing to merge: it draws nothing either
        renderer->SetEnabled(false);
        entries.push_back({filter->sharedMesh, toRoot * renderer->transform().localToWorldMatrix(), 0});
        // Entries and bones grow together, after the skip above, because entry e is bound to bone
        // e.
        bones.emplace_back(&renderer->transform());
    }
    // With an empty label list, no theme label takes part in the choice of filters.
    std::shared_ptr<engine::Mesh> mesh = VertexFilter::CreateSkinnedMesh(entries, VertexFilter::GetFlags({}));
    mesh->SetName(gameObject().name() + "_SkinBake");
    skinned->sharedMesh = std::move(mesh);
    skinned->bones = std::move(bones);
}
