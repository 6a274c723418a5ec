#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

/// A handler on one controller's landing event.
struct GroundedSubscription {
    engine::Ref<engine::Component> controller;
    int id = 0;
};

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
    /// Calls `handler(grounded, force)` whenever the player's controller changes ground state
    /// (an empty subscription without a controller).
    [[nodiscard]] static GroundedSubscription SubscribeGrounded(std::function<void(bool, glm::vec3)> handler);
    /// Removes the handler from the controller it was added to, if that still exists.
    static void UnsubscribeGrounded(GroundedSubscription& subscription);
};
