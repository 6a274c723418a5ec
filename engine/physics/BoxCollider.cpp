#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

namespace {

glm::vec3 AbsScale(const Transform& t) {
    const glm::vec3 s = t.lossyScale();
    return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

}  // namespace

ShapeDesc BoxCollider::Shape() const { return ShapeDesc::Box(size_ * AbsScale(transform())); }

ShapeDesc SphereCollider::Shape() const {
    const glm::vec3 s = AbsScale(transform());
    return ShapeDesc::Sphere(radius_ * std::max({s.x, s.y, s.z}));
}

ShapeDesc CapsuleCollider::Shape() const {
    const glm::vec3 s = AbsScale(transform());
    const int d = std::clamp(direction_, 0, 2);
    const float along = s[d];
    const float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
    return ShapeDesc::Capsule(radius_ * across, height_ * along, d);
}

ShapeDesc MeshCollider::Shape() const {
    const glm::vec3 s = transform().lossyScale();
    std::vector<glm::vec3> scaled;
    scaled.reserve(vertices_.size());
    for (const auto& v : vertices_) scaled.push_back(v * s);
    if (convex_) return ShapeDesc::Convex(std::move(scaled));
    return ShapeDesc::Mesh(std::move(scaled), indices_);
}

void MeshCollider::Bind() {
    // No mesh yet: nothing to collide with until one is set.
    if (vertices_.empty() || (!convex_ && indices_.size() < 3)) {
        Unbind();
        return;
    }
    Collider::Bind();
}

}  // namespace engine
