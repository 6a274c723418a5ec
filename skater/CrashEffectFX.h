#pragma once
// A one-shot effect object that a crash effect places in the street (the bomb's blast and
// debris): the stand-in for the pooled particle-effect manager.

#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/resources/Serializable.h"

namespace engine {
class GameObject;
}

/// On the root of an effect template. When its copy wakes it plays every particle system in it
/// and removes itself after `lifetime` seconds. `force` is the push the particles are given
/// (set by `Spawn`, read by whatever drives the particles).
class CrashEffectFX : public engine::Serializable<CrashEffectFX> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Seconds of game time until the copy is destroyed.
    float lifetime = 2.0f;
    /// The particles' push (m/s), world axes.
    glm::vec3 force{0.0f};

    /// A copy of the effect template at `path` at the pose; null, with an error logged, when
    /// there is no such template (the effect is then skipped, as an unloaded effect would be).
    static engine::GameObject* Spawn(std::string_view path, glm::vec3 position, glm::quat rotation,
                                     glm::vec3 force = glm::vec3(0.0f));

protected:
    void OnEnable() override;
};
