#pragma once

#include "engine/resources/Serializable.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem;

/// Draws the particles of the `ParticleSystem` on the same object as camera-facing quads, each
/// coloured and sized as the system says now; its first material ("Particles/..." shaders)
/// textures them.
class ParticleSystemRenderer final : public Serializable<ParticleSystemRenderer, Renderer> {
public:
    void VisitFields(FieldVisitor& v) { VisitRendererFields(v); }
    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] const Mesh* PrepareDraw(const Camera& camera, glm::mat4& model) override;

private:
    [[nodiscard]] const ParticleSystem* system() const;
    ScratchMesh quads_;
};

} // namespace engine
