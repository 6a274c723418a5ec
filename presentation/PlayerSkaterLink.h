#pragma once

#include <functional>

#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

/// What the cameras read of the player's skater in one step.
struct FollowSubject {
    /// Forward speed over the top speed, 0..1.
    float speedFactor = 0.0f;
    bool grounded = true;  ///< a grind counts as grounded
    bool grinding = false;
    bool crashed = false;
    /// World velocity, metres per second.
    glm::vec3 velocity{0.0f};
    /// Smoothed steering lean, -1 (left) to 1 (right).
    float leanFactor = 0.0f;
};

/// The one place where the cameras touch the skater: the game manager's skater and its controller.
class PlayerSkaterLink {
public:
    /// Fills `out` from the game manager's skater; false (and `out` untouched) without one.
    [[nodiscard]] static bool Read(FollowSubject& out);
    /// Holds or releases the rider's face-covering pose.
    static void SetCoverFace(bool cover);
    /// The node the action camera films: the rider's middle spine bone, else its pelvis.
    [[nodiscard]] static engine::Transform* ActionTarget();
    /// Calls `handler(grounded, force)` whenever the player's controller changes ground state;
    /// returns an id for `UnsubscribeGrounded` (0: nothing to subscribe to).
    [[nodiscard]] static int SubscribeGrounded(std::function<void(bool, glm::vec3)> handler);
    static void UnsubscribeGrounded(int id);
};
