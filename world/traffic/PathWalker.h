#pragma once
// Moves a prop along a curve in the physics step.

#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"

namespace engine {
class Spline;
class Rigidbody;
}  // namespace engine

/// Walks its object along `path` at `speed` with a slow sideways wander (Perlin noise, up to a
/// metre either side), looping, bouncing or stopping at the ends; stops when a prop it belongs
/// to is knocked over (the `onUnground` of its parents) and plays again from its start pose on
/// the next enable.
class PathWalker : public engine::Serializable<PathWalker> {
public:
    enum class MoveType { Loop = 1, PingPong = 2, Once = 3 };
    using MoveCallback = std::function<void(glm::vec3 position, glm::quat rotation)>;

    /// Added to every path point.
    static constexpr glm::vec3 GROUND_OFFSET{0.0f, 0.01f, 0.0f};

    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Spline> path;
    bool startForward = true;
    MoveType moveType = MoveType::Loop;
    /// Metres per second.
    float speed = 1.0f;
    bool playOnEnable = true;
    bool flipDirectionOnReverse = true;
    /// Degrees per second.
    float turnSpeed = 360.0f;

    /// Offset from the curve in its local space, and the wander's phase (taken at initialisation).
    glm::vec3 offset{0.0f};
    float wanderOffset = 0.0f;
    bool isInit = false;
    bool isPlaying = false;
    bool isForward = true;
    /// Distance along the curve; `startPathDistance` is −1 until the first initialisation.
    float pathDistance = 0.0f;
    float startPathDistance = -1.0f;
    glm::vec3 startPosition{0.0f};
    glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};

    /// Plays from the start pose.
    void Play();
    void Stop() { isPlaying = false; }
    void SetPath(engine::Spline* spline);
    void ClearPath() { SetPath(nullptr); }
    /// Hands the moves to `move` instead of moving the object.
    void SetCallbacks(MoveCallback move);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void Init(engine::Spline& spline);

    ResetOnCopy<engine::Ref<engine::Rigidbody>> rb_;
    ResetOnCopy<MoveCallback> move_;
};
