#pragma once

#include "world/VertexBakeConfig.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WorldSection;
namespace engine {
class GameObject;
class Material;
class Transform;
class Mesh;
} // namespace engine

/// The baking of a street section: the merge of its static meshes ("Meshes", "Bumps", "Road" and
/// "Animated" children) into a few vertex-lit meshes per target material, drawn by children
/// "Bake_0", "Bake_1"... in their place and kept per theme in the bake store (and its cache file),
/// so that every later copy of a section template takes the stored meshes instead of baking;
/// and the re-dressing of pooled sections when the theme changes.
class SectionBaker {
public:
    /// Metres along the section's z that one baked mesh covers at most (entries are split into
    /// equal counts, not equal lengths).
    static constexpr float CHUNK_LENGTH = 150.0f;

    /// Bakes `section` (once, unless forced) or takes its bakes from the store, and makes the
    /// bake objects. Nothing without a street builder; only the rule props without a bake
    /// configuration.
    static void BakeLighting(WorldSection& section, bool forceRebake);
    /// For a pooled section when the theme changed: rebuilds its rule props and dresses its bake
    /// objects (kept ones reused) in the new theme's stored bakes. False, changing nothing, when a
    /// bake is missing.
    [[nodiscard]] static bool TryRegenerate(WorldSection& section);
    /// Tears down every rule prop of the section and lets go of its bake objects' meshes (the
    /// objects stay, to be dressed by the next theme's `TryRegenerate`); the section stays
    /// marked baked.
    static void ThemeTearDown(WorldSection& section);
    /// Recolours the section's own meshes for the current theme.
    static void Reskin(WorldSection& section);
    /// A child of the section at its origin drawing `mesh` (may be null) with `renderMaterial`,
    /// without shadows or probes.
    static engine::GameObject* SetupBakedMeshRenderer(WorldSection& section, std::shared_ptr<engine::Mesh> mesh,
                                                      std::shared_ptr<engine::Material> renderMaterial,
                                                      const std::string& name);
    /// The store's name of a group's bake: "<section name without (Clone)>.<target material>".
    [[nodiscard]] static std::string BakeName(const WorldSection& section, const VertexBakeConfig::BakeGroup& group);
    /// Ordinal tests; an empty `sub` always matches.
    [[nodiscard]] static bool StringStartsWith(std::string_view str, std::string_view sub);
    [[nodiscard]] static bool StringEndsWith(std::string_view str, std::string_view sub);
    /// How many chunks a group whose sorted keys run from `firstKey` to `lastKey` bakes (at least 1).
    [[nodiscard]] static int ChunkCount(float firstKey, float lastKey);

private:
    using GroupMeshes = std::vector<std::optional<VertexBakeConfig::Meshes>>;
    /// Per group, its bake's meshes (held by the store or by the caller), or null for none.
    using StoredMeshes = std::vector<const std::optional<VertexBakeConfig::Meshes>*>;
    static void MakeBakeObjects(WorldSection& section, const VertexBakeConfig& config, const StoredMeshes& meshes);
    /// Points the bake objects "Bake_0", "Bake_1"... at `meshes` (none without a
    /// configuration): each kept object takes its new mesh and material, missing ones are made
    /// and the ones left over destroyed.
    static void DressBakeObjects(WorldSection& section, const VertexBakeConfig* config, const StoredMeshes& meshes);
    /// Destroys the children "Bake_<first>", "Bake_<first + 1>"... up to the first missing number.
    static void DestroyBakeObjects(WorldSection& section, int first);
    static void DestroyBakeObject(engine::Transform& bake);
};
