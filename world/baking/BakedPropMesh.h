#pragma once

#include "engine/resources/Serializable.h"

#include <memory>
#include <string>

class VertexBakeConfig;
namespace engine {
class Material;
class Mesh;
class MeshRenderer;
} // namespace engine

/// Draws a prop from baked meshes: when the prop object is created its meshes are merged per
/// target material and per level of detail (one set per level of its `LODGroup`, or one set of
/// every renderer without a group), recoloured for the theme but not lit, and drawn by children
/// "<target material>_LOD<level>" in their place. The bakes live in the configuration's store
/// under the prop's name, so only the first copy of a prop template in a theme merges anything.
class BakedPropMesh : public engine::Serializable<BakedPropMesh> {
public:
    /// What is baked into what, and the store of the bakes.
    std::shared_ptr<VertexBakeConfig> bakeConfig;
    /// The rule props below the prop have been generated.
    bool rulePropsGenerated = false;
    /// The prop has baked, or taken its bakes from the store. A copy of a baked prop keeps its
    /// bake objects, so the flag is copied with it.
    bool meshBaked = false;

    /// "bakeConfig".
    void VisitFields(engine::FieldVisitor& v);

    /// Bakes the prop or takes its bakes from the store, then makes its bake objects and, with a
    /// level-of-detail group, lists them as the group's levels. Once per object.
    void BakeMesh();
    /// Once: generates every rule prop below the prop, inactive ones included.
    void GenerateRuleProps();
    /// A child at the prop's origin drawing `mesh` with `renderMaterial`, without shadows or probes.
    engine::MeshRenderer* SetupBakedMeshRenderer(std::shared_ptr<engine::Mesh> mesh,
                                                 std::shared_ptr<engine::Material> renderMaterial,
                                                 const std::string& name);
    /// The store's name of the prop's bake: its object's name without a trailing "(Clone)".
    [[nodiscard]] std::string BakeName() const;

protected:
    void Awake() override { BakeMesh(); }
};
