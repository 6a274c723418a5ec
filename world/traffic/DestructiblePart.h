#pragma once
// One burst of a destroyed prop: a pooled particle effect the shape and size of the part.

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"
#include "world/traffic/IDestructiblePart.h"

class ParticleFX;

/// A child of a `Destructible`: when the prop is destroyed, plays a pooled copy of `fx` at the
/// part, flying with the blast's velocity, tinted `tint`, its particles `particleSize` big, its
/// first burst `emissionCount` strong and its emitter the part's box (`Cube`) or ball
/// (`Sphere`, radius half the part's largest world scale).
class DestructiblePart : public engine::Serializable<DestructiblePart>, public IDestructiblePart {
public:
    enum class Shape : std::int32_t { Cube = 0, Sphere = 1 };

    void VisitFields(engine::FieldVisitor& v);

    std::shared_ptr<ParticleFX> fx;
    engine::Color tint = engine::Color::white();
    std::int32_t emissionCount = 0;
    float particleSize = 0.5f;
    Shape shape = Shape::Cube;

    /// `force`: the blast's velocity, metres per second. Nothing without `fx` or an effect pool.
    void Destruct(glm::vec3 force) override;
};
