#pragma once

#include <glm/vec3.hpp>

/// A part that bursts when its `Destructible` is destroyed (a vehicle throws its passenger).
class IDestructiblePart {
public:
    virtual ~IDestructiblePart() = default;
    /// `force`: the blast's velocity, metres per second.
    virtual void Destruct(glm::vec3 force) = 0;
};
