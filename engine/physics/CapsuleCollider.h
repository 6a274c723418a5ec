/*
 * Stores the capsule's dimensions before the object's scale is applied. Each setter saves its
 * value and calls ShapeChanged, which updates a collider already in the world; otherwise the value
 * waits for the next Bind, which reads it through Shape and Center.
 */
#pragma once

#include "engine/resources/Serializable.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along `direction` (0 x, 1 y, 2 z), `height` tip to tip.
class CapsuleCollider : public Serializable<CapsuleCollider, Collider> {
public:
    /// The fields content files set (engine/resources).
    void VisitFields(FieldVisitor& v);
    [[nodiscard]] glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c) { center_ = c; ShapeChanged(); }
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }
    [[nodiscard]] float height() const { return height_; }
    void SetHeight(float h) { height_ = h; ShapeChanged(); }
    [[nodiscard]] int direction() const { return direction_; }
    void SetDirection(int d) { direction_ = d; ShapeChanged(); }

protected:
    [[nodiscard]] ShapeDesc Shape() const override;
    [[nodiscard]] glm::vec3 Center() const override { return center_; }

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
    // The height includes both round ends: with radius 0.5, the straight part between them is 1
    // long.
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
