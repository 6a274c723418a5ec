#pragma once

#include "engine/resources/Serializable.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` metres around `center` (object frame), scaled by the object.
class BoxCollider : public Serializable<BoxCollider, Collider> {
public:
    /// The fields content files set (engine/resources).
    void VisitFields(FieldVisitor& v);
    [[nodiscard]] glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c) { center_ = c; ShapeChanged(); }
    [[nodiscard]] glm::vec3 size() const { return size_; }
    void SetSize(glm::vec3 s) { size_ = s; ShapeChanged(); }

protected:
    [[nodiscard]] ShapeDesc Shape() const override;
    [[nodiscard]] glm::vec3 Center() const override { return center_; }

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace engine
