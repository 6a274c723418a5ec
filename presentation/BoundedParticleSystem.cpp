/*
 * Copies the live particles into a buffer each frame, wraps their positions into a box centred on
 * the node, and writes them back. The box moves with the node while the particles stay in world
 * space, so a moving emitter keeps its cloud around it without new particles being spawned.
 */
#include "presentation/BoundedParticleSystem.h"

#include <cmath>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

// Rounding down makes negative values wrap too: Repeat(-0.1, 10) is -0.1 + 10 = 9.9. A zero length
// returns t as it is, so a flat axis is not wrapped and nothing is divided by zero.
float Repeat(float t, float length) { return length != 0 ? t - std::floor(t / length) * length : t; }

} // namespace

// Copies the base alone; the copy starts with no system and an empty buffer, and its own Awake
// fills both.
BoundedParticleSystem::BoundedParticleSystem(const BoundedParticleSystem& other)
    : engine::Serializable<BoundedParticleSystem>(other) {}

BoundedParticleSystem::~BoundedParticleSystem() = default;

glm::vec3 BoundedParticleSystem::Wrap(glm::vec3 p, glm::vec3 min, glm::vec3 scale) {
    return min + glm::vec3(Repeat(p.x - min.x, scale.x), Repeat(p.y - min.y, scale.y), Repeat(p.z - min.z, scale.z));
}

void BoundedParticleSystem::Awake() {
    pSystem_ = gameObject().GetComponent<engine::ParticleSystem>();
    if (pSystem_) {
        pSystem_->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
        const auto needed = static_cast<std::size_t>(std::max(pSystem_->main.maxParticles, 0));
        if (particles_.size() < needed) particles_.resize(needed);
    }
}

void BoundedParticleSystem::LateUpdate() {
    engine::ParticleSystem* system = pSystem_.get();
    if (!system) return;
    // Checked again each frame because maxParticles can be raised after Awake; the buffer grows
    // but does not shrink.
    const auto needed = static_cast<std::size_t>(std::max(system->main.maxParticles, 0));
    if (particles_.size() < needed) particles_.resize(needed);
    const glm::vec3 scale = system->shape.scale;
    const glm::vec3 min = transform().position() - scale * 0.5f;
    const int count = system->GetParticles(particles_);
    for (int i = 0; i < count; ++i) {
        engine::Particle& p = particles_[static_cast<std::size_t>(i)];
        p.position = Wrap(p.position, min, scale);
    }
    system->SetParticles(std::span<const engine::Particle>(particles_.data(), static_cast<std::size_t>(count)), count);
}
