#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class AudioSource;
class Transform;
} // namespace engine

/// A pooled flying crow: at take-off it picks a target ahead and above, turns to it, caws at
/// the next pitch of a cycle shared by all crows, flies straight for `flightTime` seconds of game
/// time and goes back to the crow pool. Engine randomness: not replayed.
class Crow : public engine::Serializable<Crow> {
public:
    /// Metres per second along its forward direction.
    float flightSpeed = 3.0f;
    /// Metres: the target's climb above the start.
    float flightHeight = 5.0f;
    /// Metres: the target's distance ahead along the street (+z).
    float zOffset = 15.0f;
    /// Seconds until it returns to the pool.
    float flightTime = 5.0f;
    std::vector<float> cawPitches{0.7f, 1.3f, 1.0f, 1.3f};
    /// Next entry of `cawPitches`, shared by every crow of the process.
    static inline int cawIndex = 0;

    engine::Transform* xForm = nullptr;
    engine::Transform* parent = nullptr;
    glm::vec3 localStartPosition{0.0f};
    glm::vec3 targetVector{0.0f};
    /// Game time at which the crow is released.
    float disableTime = 0.0f;
    /// The first audio source among its children; may be null.
    engine::Ref<engine::AudioSource> voice;

    void VisitFields(engine::FieldVisitor& v);

    /// The start of a flight, called by the spawner right after it activates the crow: back to
    /// the kept local position, a new target, the heading, the release time and the next pitch.
    /// (Not on every activation: the pool's warm-up activation of a new crow must not fly or caw.)
    void TakeOff();

protected:
    void Awake() override;
    void Update() override;
};
