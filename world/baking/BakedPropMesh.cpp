/*
 * Replaces the many renderers of a prop with one combined mesh per bake group and detail level.
 * `BakeMesh` generates the rule props first, then looks for meshes stored in the config under the
 * theme and the prop's name, and combines and stores them itself when there are none. In both
 * cases the source renderers are switched off and new child renderers take their place. Meshes lie
 * in one flat list in which the group varies fastest, and storing, reading and building all rely
 * on that layout.
 */
#include "world/baking/BakedPropMesh.h"

#include "world/RuleProp.h"
#include "world/ThemeInfo.h"
#include "world/VertexBakeConfig.h"
#include "world/VertexFilteredMeshInfo.h"
#include "world/baking/BakedMeshRenderer.h"
#include "world/baking/VertexFilter.h"

#include "engine/core/GameObject.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Fields.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

namespace {
using RendererSet = std::vector<engine::Renderer*>;

// No theme stays distinct from a theme of any name, so bakes made without one are kept under a key
// of their own.
std::optional<std::string> ThemeName() {
    const auto& theme = ThemeInfo::current();
    return theme ? std::optional<std::string>(theme->name()) : std::nullopt;
}

std::string MaterialName(const std::shared_ptr<engine::Material>& material) {
    return material ? material->name() : std::string();
}

/// One set per level of the prop's group (its renderers as configured, missing ones null), or
/// one set of every mesh renderer below the prop on an active object.
std::vector<RendererSet> RendererSets(engine::GameObject& prop, engine::LODGroup* group) {
    std::vector<RendererSet> sets;
    if (group) {
        for (const engine::LOD& lod : group->GetLODs()) {
            RendererSet& set = sets.emplace_back();
            for (const auto& renderer : lod.renderers) set.push_back(renderer.get());
        }
        return sets;
    }
    RendererSet& all = sets.emplace_back();
    for (engine::MeshRenderer* renderer : prop.GetComponentsInChildren<engine::MeshRenderer>()) all.push_back(renderer);
    return sets;
}
} // namespace

void BakedPropMesh::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "bakeConfig", bakeConfig); }

std::string BakedPropMesh::BakeName() const {
    // Instances must share the bake of their template, so "Lamp(Clone)" is looked up as "Lamp";
    // the suffix has 7 characters.
    std::string name = gameObject().name();
    if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
    return name;
}

void BakedPropMesh::GenerateRuleProps() {
    if (rulePropsGenerated) return;
    rulePropsGenerated = true;
    for (RuleProp* prop : gameObject().GetComponentsInChildren<RuleProp>(true)) prop->Generate();
}

void BakedPropMesh::BakeMesh() {
    if (meshBaked) return;
    // Set before anything can return early, so a prop without a config, or one whose bake gave
    // nothing, is not tried again.
    meshBaked = true;
    GenerateRuleProps();
    if (!bakeConfig) return;
    VertexBakeConfig& config = *bakeConfig;
    const std::optional<std::string> theme = ThemeName();
    const std::string bakeName = BakeName();
    std::optional<VertexBakeConfig::Meshes> meshes;
    // A hit may still leave `meshes` empty, because a bake that produced nothing is stored too.
    // `found` therefore decides whether to bake, and `meshes` whether there is anything to draw.
    const bool found = config.TryGetMeshes(theme, bakeName, meshes);
    for (RuleProp* prop : gameObject().GetComponentsInChildren<RuleProp>(true)) prop->isBaked = true;

    auto* group = gameObject().GetComponent<engine::LODGroup>();
    const std::vector<RendererSet> sets = RendererSets(gameObject(), group);
    const std::size_t groups = config.bakeGroups.size();
    const auto& current = ThemeInfo::current();
    const std::int32_t flags = found || !current ? 0 : VertexFilter::GetFlags(current->stateFlags);

    std::optional<std::vector<std::optional<VertexFilteredMeshInfo>>> records;
    // Vertices are baked in the prop's own space. That suits the child at the prop's origin which
    // draws them, and lets instances standing elsewhere use the same mesh.
    const glm::mat4 toProp = transform().worldToLocalMatrix();
    for (std::size_t d = 0; d < sets.size(); ++d) {
        std::vector<std::vector<VertexFilter::CombineEntry>> entries(found ? 0 : groups);
        for (engine::Renderer* renderer : sets[d]) {
            if (!renderer) continue;
            int g = -1;
            int source = -1;
            config.GetBakeSource(renderer->sharedMaterial().get(), g, source);
            if (g < 0) continue;
            // Done on a hit as well, since the stored mesh takes over its drawing. A renderer
            // whose material belongs to no bake group was skipped above and is not switched off.
            renderer->SetEnabled(false);
            if (found) continue;
            const auto* filter = renderer->gameObject().GetComponent<engine::MeshFilter>();
            if (!filter || !filter->sharedMesh) continue;
            entries[static_cast<std::size_t>(g)].push_back(
                {filter->sharedMesh, toProp * renderer->transform().localToWorldMatrix(), source});
        }
        for (std::size_t g = 0; g < entries.size(); ++g) {
            if (entries[g].empty()) continue;
            const VertexBakeConfig::BakeGroup& bakeGroup = config.bakeGroups[g];
            auto record = VertexFilter::BakeMesh(entries[g], bakeGroup.sources, bakeGroup.GetOutputChannels(), flags, nullptr);
            if (!record) continue;  // over the vertex limit: that level draws nothing of the group
            record->name = fmt::format("{0}_{1}_LOD{2}", bakeName, MaterialName(bakeGroup.target.material), d);
            const std::size_t slots = groups * sets.size();
            // Created at the first successful bake and at full size, so slots without a mesh stay
            // null, and both lists stay unset when every group failed.
            if (!records) records.emplace(slots);
            if (!meshes) meshes.emplace(slots);
            // With 2 groups and 3 levels there are 6 slots, and group 1 of level 2 goes to 1 + 2 *
            // 2 = 5.
            const std::size_t slot = g + groups * d;
            (*meshes)[slot] = record->ToMesh();
            (*records)[slot] = std::move(record);
        }
    }
    if (!found) config.AddMeshes(theme, bakeName, records ? &*records : nullptr, meshes);
    if (!meshes) return;

    // A copy of the group's levels: the changes below take effect only through `SetLODs` at the
    // end.
    std::vector<engine::LOD> levels = group ? group->GetLODs() : std::vector<engine::LOD>();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        std::vector<engine::Ref<engine::Renderer>> baked;
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t slot = g + groups * i;
            // A store entry of another shape (a changed template under an old cache version)
            // has fewer slots: those levels draw nothing baked.
            const auto mesh = slot < meshes->size() ? (*meshes)[slot] : nullptr;
            engine::MeshRenderer* renderer =
                mesh ? SetupBakedMeshRenderer(mesh, config.bakeGroups[g].target.material,
                                              MaterialName(config.bakeGroups[g].target.material) + "_LOD" + std::to_string(i))
                     : nullptr;
            // A missing mesh still adds a null entry, so each level's list keeps one place per
            // bake group.
            baked.emplace_back(renderer);
        }
        // Without a level group `levels` is empty and nothing is assigned; the new child then
        // simply draws at every distance.
        if (i < levels.size()) levels[i].renderers = std::move(baked);
    }
    if (group) group->SetLODs(std::move(levels));
}

engine::MeshRenderer* BakedPropMesh::SetupBakedMeshRenderer(std::shared_ptr<engine::Mesh> mesh,
                                                            std::shared_ptr<engine::Material> renderMaterial,
                                                            const std::string& name) {
    return CreateBakedMeshRenderer(transform(), std::move(mesh), std::move(renderMaterial), name);
}
