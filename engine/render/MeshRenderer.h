#pragma once

#include "engine/resources/Serializable.h"
#include "engine/render/Renderer.h"

namespace engine {

/// Draws the mesh of the `MeshFilter` on the same object, sub-mesh i with material i (the last
/// material for sub-meshes beyond the list).
class MeshRenderer final : public Serializable<MeshRenderer, Renderer> {
public:
    void VisitFields(FieldVisitor& v) { VisitRendererFields(v); }
    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] const Mesh* PrepareDraw(const Camera& camera, glm::mat4& model) override;
    /// The mesh filter's mesh, or null.
    [[nodiscard]] const Mesh* mesh() const;
};

} // namespace engine
