#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Serializable.h"

/// Keeps an ambient particle cloud wrapped inside a box (the shape's scale) around its
/// emitter: a particle that drifts out of one face comes back in at the opposite one. The
/// system simulates in world space.
class BoundedParticleSystem : public engine::Serializable<BoundedParticleSystem> {
public:
    BoundedParticleSystem() = default;
    BoundedParticleSystem(const BoundedParticleSystem& other);
    ~BoundedParticleSystem() override;
    void VisitFields(engine::FieldVisitor&) {}

    /// `p` wrapped into the box of size `scale` whose lower corner is `min`.
    [[nodiscard]] static glm::vec3 Wrap(glm::vec3 p, glm::vec3 min, glm::vec3 scale);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::ParticleSystem> pSystem_;
    std::vector<engine::Particle> particles_;
};
