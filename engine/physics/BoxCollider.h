#pragma once

#include "engine/core/Cloneable.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` metres around `center` (object frame), scaled by the object.
class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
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

/// A sphere of `radius` around `center`, scaled by the object's largest scale.
class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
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

/// A capsule along `direction` (0 x, 1 y, 2 z), `height` tip to tip.
class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
public:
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
    float height_ = 2.0f;
    int direction_ = 1;
};

/// A triangle mesh (static or kinematic only), or its convex hull with `convex`.
class MeshCollider : public Cloneable<MeshCollider, Collider> {
public:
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
