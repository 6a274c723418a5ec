#pragma once

#include <vector>

#include "engine/resources/Serializable.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A triangle mesh (static or kinematic only), or its convex hull with `convex`.
class MeshCollider : public Serializable<MeshCollider, Collider> {
public:
    /// The fields content files set (engine/resources).
    void VisitFields(FieldVisitor& v);
    /// Object-frame vertices and three indices per triangle.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
        vertices_ = std::move(vertices);
        indices_ = std::move(indices);
        if (isActiveAndEnabled()) Bind();
    }
    [[nodiscard]] bool convex() const { return convex_; }
    void SetConvex(bool convex) {
        convex_ = convex;
        if (isActiveAndEnabled()) Bind();
    }

    void Bind() override;

protected:
    [[nodiscard]] ShapeDesc Shape() const override;

private:
    std::vector<glm::vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    bool convex_ = false;
};

}  // namespace engine
