/*
 * Answers containment, overlap, ray and distance queries on an axis-aligned box, and grows it. The
 * box is stored as centre and half-size, so the queries derive the two corners first, and
 * Encapsulate works on corners and converts back through SetMinMax.
 */
#include "engine/math/Bounds.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Bounds::Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}

void Bounds::SetMinMax(const glm::vec3& min, const glm::vec3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

// Both new corners are computed before SetMinMax overwrites the fields that min() and max() read.
void Bounds::Encapsulate(const glm::vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

void Bounds::Expand(float amount) { extents += glm::vec3(amount * 0.5f); }

bool Bounds::Contains(const glm::vec3& point) const {
    const glm::vec3 lo = min();
    const glm::vec3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

// Boxes are apart as soon as their ranges are disjoint on one axis, so all three must overlap.
bool Bounds::Intersects(const Bounds& other) const {
    const glm::vec3 a0 = min(), a1 = max(), b0 = other.min(), b1 = other.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: the ray is inside the box between the latest entry and the earliest exit.
    float entry = 0.0f;
    float exit = std::numeric_limits<float>::infinity();
    const glm::vec3 lo = min();
    const glm::vec3 hi = max();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        // A ray parallel to this slab would divide by nearly zero; it stays inside the slab for
        // its whole length or misses the box.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o) / d;
        float t1 = (hi[axis] - o) / d;
        // A negative direction reaches the high face first.
        if (t0 > t1) std::swap(t0, t1);
        entry = std::max(entry, t0);
        exit = std::min(exit, t1);
        // Since entry starts at 0, a box wholly behind the origin has a negative exit and fails
        // here.
        if (entry > exit) return false;
    }
    // Written on a hit alone, in multiples of the direction's length: from x = -3 along +1, a box
    // over [-1, 1] gives 2.
    distance = entry;
    return true;
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float ignored = 0.0f;
    return IntersectRay(ray, ignored);
}

glm::vec3 Bounds::ClosestPoint(const glm::vec3& point) const { return glm::clamp(point, min(), max()); }

float Bounds::SqrDistance(const glm::vec3& point) const {
    const glm::vec3 d = point - ClosestPoint(point);
    return glm::dot(d, d);
}

}  // namespace engine
