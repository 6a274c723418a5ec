#pragma once

#include <memory>
#include <string>

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class Transform;
} // namespace engine

/// A new child `name` of `parent` at its origin that draws `mesh` (may be null) with
/// `renderMaterial`, casting no shadow and using no light or reflection probes: how section and
/// prop bakes are drawn.
engine::MeshRenderer* CreateBakedMeshRenderer(engine::Transform& parent, std::shared_ptr<engine::Mesh> mesh,
                                              std::shared_ptr<engine::Material> renderMaterial, const std::string& name);
