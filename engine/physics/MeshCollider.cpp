#include "engine/physics/MeshCollider.h"

#include "engine/core/Transform.h"

namespace engine {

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
