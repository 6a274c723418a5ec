#pragma once

#include "engine/math/Color.h"
#include "world/VertexBakeConfig.h"
#include "world/VertexChannels.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class GenerationRules;
class LightBakeParams;
class VertexFilterSettings;
class VertexFilteredMeshInfo;
namespace engine {
class Mesh;
class MeshFilter;
} // namespace engine

/// The recolouring of baked meshes for the current theme and the merges that apply it. The
/// filter rules ("Common/VertexFilters/filter_rules") choose, per mesh name and under the
/// theme's state bits, which filters of "Common/VertexFilters" recolour a mesh and whether
/// snow whitens its upward faces. Rules, filters and recoloured meshes are loaded on first use
/// and kept for the life of the app. Main thread only.
class VertexFilter {
public:
    /// Baked meshes store 16-bit indices; a merge of more vertices than this makes nothing.
    static constexpr int MAX_BAKE_VERTICES = 65000;

    /// One mesh to merge: its transform into the space of the result and, for `BakeMesh`, its
    /// source index within the bake group.
    struct CombineEntry {
        std::shared_ptr<const engine::Mesh> mesh;
        glm::mat4 transform{1.0f};
        int source = 0;
    };

    /// Loads the rules and the filters when they are not loaded yet. Throws RuleTextError for a
    /// malformed rule text.
    static void LoadFilters();
    /// The state bits of the labels the filter rules know; 0 means the theme filters nothing.
    [[nodiscard]] static std::int32_t GetFlags(std::span<const std::string> labels);
    [[nodiscard]] static bool FilterNeedsNormals(std::int32_t flags);
    /// Recolours `colors` in place by the filters the rules give `name` under `rulesState`;
    /// `normals` (one per colour) enable snow. Nothing for null colours or an empty filter list.
    static void ApplyColorFilters(const std::string& name, std::int32_t rulesState, std::vector<engine::Color>* colors,
                                  const std::vector<glm::vec3>* normals);
    /// Gives `filter` a recoloured copy of its shared mesh, shared by every filter showing the same
    /// mesh (the first flags used for a mesh name decide its copy).
    static void RebakeMesh(engine::MeshFilter& filter, std::int32_t flags);

    /// Merges static meshes into one baked record, tinting, filtering and lighting the colours as
    /// each entry's source asks; null for more than `MAX_BAKE_VERTICES` vertices. The record's
    /// name is left unset.
    [[nodiscard]] static std::optional<VertexFilteredMeshInfo> BakeMesh(
        std::span<const CombineEntry> instances, std::span<const VertexBakeConfig::BakeSource> sources,
        VertexChannels channels, std::int32_t flags, const LightBakeParams* lightParams);
    /// Merges rigid pieces into one skinned mesh, entry e bound to bone e (bind pose the inverse
    /// of its transform); readable and uploaded.
    [[nodiscard]] static std::shared_ptr<engine::Mesh> CreateSkinnedMesh(std::span<const CombineEntry> instances,
                                                                         std::int32_t flags);
    /// Merges skinned meshes, concatenating their bind poses (bone indices offset accordingly).
    [[nodiscard]] static std::shared_ptr<engine::Mesh> CombineSkinnedMeshes(
        std::span<const std::shared_ptr<const engine::Mesh>> meshes, std::int32_t flags);

    /// The loaded filter of a name (asset name without a trailing "Filter"); null when none.
    [[nodiscard]] static const VertexFilterSettings* FindFilter(const std::string& name);
    /// Forgets the rules, filters and recoloured meshes so that the next use loads them again
    /// (a new resource root).
    static void Reset();

private:
    struct State;
    static State& S();
};
