#pragma once

#include "engine/resources/Serializable.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` around `center`, scaled by the object's largest scale.
class SphereCollider : public Serializable<SphereCollider, Collider> {
public:
    /// The fields content files set (engine/resources).
    void VisitFields(FieldVisitor& v);
    [[nodiscard]] glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c) { center_ = c; ShapeChanged(); }
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }

protected:
    [[nodiscard]] ShapeDesc Shape() const override;
    [[nodiscard]] glm::vec3 Center() const override { return center_; }

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace engine
