/*
 * Sorts a prop's renderers into three levels by name. Start first scans them all for a level name
 * and the biggest size, and only then touches the group.
 */
#include "world/baking/LodFilter.h"

#include "engine/core/GameObject.h"
#include "engine/render/LODGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Fields.h"

#include <algorithm>
#include <array>
#include <vector>

void LodFilter::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "rangeBias", rangeBias); }

bool LodFilter::IsLodMesh(std::string_view name) {
    // "_LOD1" alone is 5 characters, so a bare suffix does not count.
    return name.size() > 5 && (name.ends_with("_LOD1") || name.ends_with("_LOD2"));
}

// The name check keeps the result within 0 to 2, which Start relies on to index its three levels.
int LodFilter::GetLodIndex(std::string_view name) { return IsLodMesh(name) ? name.back() - '0' : 0; }

// 200 across gives (20 + 10) × 0.01 = 0.3; from 900 on the cap of 1 holds.
float LodFilter::SwitchHeight(float biggest) { return std::min(1.0f, (biggest * 0.1f + 10.0f) * 0.01f); }

void LodFilter::Start() {
    const std::vector<engine::MeshRenderer*> renderers = gameObject().GetComponentsInChildren<engine::MeshRenderer>();
    if (renderers.empty()) return;
    bool anyLevelName = false;
    float biggest = 0.0f;
    for (const engine::MeshRenderer* renderer : renderers) {
        anyLevelName = anyLevelName || IsLodMesh(renderer->gameObject().name());
        biggest = std::max(biggest, glm::length(renderer->bounds().size()));
    }
    // Leaving before SetLODs keeps the levels of a group set up by hand.
    if (!anyLevelName) return;
    auto* group = gameObject().GetComponent<engine::LODGroup>();
    if (!group) return;
    // The levels' working lists live for this call only.
    const float h = SwitchHeight(biggest) * rangeBias;
    std::vector<engine::LOD> lods(numLods);
    lods[0].screenRelativeTransitionHeight = h;
    lods[1].screenRelativeTransitionHeight = h * 0.2f;
    lods[2].screenRelativeTransitionHeight = 0.0f;
    for (engine::MeshRenderer* renderer : renderers)
        lods[static_cast<std::size_t>(GetLodIndex(renderer->gameObject().name()))].renderers.emplace_back(renderer);
    group->SetLODs(std::move(lods));
}
