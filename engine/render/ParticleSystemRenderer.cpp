/*
 * Turns the live particles of the sibling ParticleSystem into one quad mesh for the draw, and
 * reports the box they fill. Both paths place particles through the same world-space conversion,
 * so box and mesh agree whichever simulation space is set. With no system or no particles, nothing
 * is drawn and the base class's bounds are used.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Strip.h"

namespace engine {
namespace {
glm::vec3 WorldPosition(const ParticleSystem& ps, const Particle& p) {
    return ps.main.simulationSpace == ParticleSystemSimulationSpace::World ? p.position
                                                                           : ps.transform().TransformPoint(p.position);
}
} // namespace

const ParticleSystem* ParticleSystemRenderer::system() const { return gameObject().GetComponent<ParticleSystem>(); }

Bounds ParticleSystemRenderer::bounds() const {
    const ParticleSystem* ps = system();
    if (!ps || ps->particles().empty()) return Renderer::bounds();
    // Seeded with the first particle, not the origin, so a distant effect does not get a box
    // stretching back to the origin.
    Bounds b(WorldPosition(*ps, ps->particles()[0]), glm::vec3(0.0f));
    float biggest = 0.0f;
    for (const Particle& p : ps->particles()) {
        b.Encapsulate(WorldPosition(*ps, p));
        biggest = std::max(biggest, ps->CurrentSize(p));
    }
    // The loop covers only quad centres, so the largest current size is added as a margin.
    b.Expand(biggest);
    return b;
}

const Mesh* ParticleSystemRenderer::PrepareDraw(const Camera& camera, glm::mat4& model) {
    const ParticleSystem* ps = system();
    if (!ps || ps->particles().empty()) return nullptr;
    std::vector<glm::vec3> centres;
    std::vector<float> sizes;
    std::vector<Color> colors;
    centres.reserve(ps->particles().size());
    sizes.reserve(ps->particles().size());
    colors.reserve(ps->particles().size());
    for (const Particle& p : ps->particles()) {
        centres.push_back(WorldPosition(*ps, p));
        sizes.push_back(ps->CurrentSize(p));
        colors.push_back(ps->CurrentColor(p));
    }
    Strip::Quads(centres, sizes, colors, camera.transform().right(), camera.transform().up(), *quads_.mesh);
    // The centres are already in world space; the object's own matrix would transform local
    // particles twice.
    model = glm::mat4(1.0f);
    return quads_.mesh.get();
}

} // namespace engine
