#pragma once
// Anything that can leave its resting place on the ground, and the helper its listeners use.

#include <functional>

#include "engine/core/Event.h"

namespace engine {
class Transform;
}

/// An object that can be knocked off its place on the ground (a tipped or burst prop, a collected
/// pickup, a fallen pedestrian, a repelled or shrunk target). Shadows, impact effects and path
/// walkers listen to `onUnground`.
class IUngroundable {
public:
    virtual ~IUngroundable() = default;
    /// Raised, without arguments, when the object leaves its resting place.
    [[nodiscard]] virtual engine::Event<>& onUnground() = 0;

    /// Adds `handler` to the `onUnground` of every `IUngroundable` component on `from` and its
    /// parents (nearest first). The handler must guard itself against its owner's destruction.
    static void ListenInParents(engine::Transform& from, const std::function<void()>& handler);
    /// The same for `from` and its children (inactive ones too).
    static void ListenInChildren(engine::Transform& from, const std::function<void()>& handler);
};
