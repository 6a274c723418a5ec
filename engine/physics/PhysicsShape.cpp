/*
 * Turns plain shape descriptions into Bullet collision shapes. The factory functions fill in the
 * fields their kind uses and check nothing. The PhysicsShape constructor copies the description,
 * switches on its type and rejects bad mesh or hull input before Bullet sees it. Volume works from
 * the description alone and needs no Bullet shape.
 */
#include "engine/physics/PhysicsShape.h"

#include <algorithm>
#include <stdexcept>

#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>

namespace engine {

// Bullet reads mesh data through raw pointers and does not copy it, so the flattened points and
// triangles must live as long as the shape. Neither vector may grow once the array is built over
// it.
struct PhysicsShape::MeshData {
    std::vector<float> points;
    std::vector<int> triangles;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

ShapeDesc ShapeDesc::Box(glm::vec3 size) {
    ShapeDesc d;
    d.type = Type::Box;
    d.size = size;
    return d;
}

ShapeDesc ShapeDesc::Sphere(float radius) {
    ShapeDesc d;
    d.type = Type::Sphere;
    d.radius = radius;
    return d;
}

ShapeDesc ShapeDesc::Capsule(float radius, float height, int direction) {
    ShapeDesc d;
    d.type = Type::Capsule;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

ShapeDesc ShapeDesc::Mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    ShapeDesc d;
    d.type = Type::Mesh;
    d.vertices = std::move(vertices);
    d.indices = std::move(indices);
    return d;
}

ShapeDesc ShapeDesc::Convex(std::vector<glm::vec3> points) {
    ShapeDesc d;
    d.type = Type::Convex;
    d.vertices = std::move(points);
    return d;
}

float ShapeDesc::Volume() const {
    constexpr float kPi = 3.14159265f;
    switch (type) {
        case Type::Box: return size.x * size.y * size.z;
        case Type::Sphere: return 4.0f / 3.0f * kPi * radius * radius * radius;
        case Type::Capsule: {
            const float cylinder = std::max(0.0f, height - 2.0f * radius);
            // The two caps add up to one sphere: radius 0.5 and height 2 leave a cylinder of 1, so
            // π × 0.25 × (1 + 0.667), about 1.31 m³.
            return kPi * radius * radius * (cylinder + 4.0f / 3.0f * radius);
        }
        case Type::Mesh:
        // Point sets are measured by their axis-aligned bounding box, an upper bound on the
        // enclosed volume; a mesh flat along an axis gives 0.
        case Type::Convex: {
            if (vertices.empty()) return 0.0f;
            glm::vec3 lo = vertices[0], hi = vertices[0];
            for (const auto& v : vertices) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            const glm::vec3 e = hi - lo;
            return e.x * e.y * e.z;
        }
    }
    return 0.0f;
}

PhysicsShape::PhysicsShape(const ShapeDesc& desc) : desc_(desc) {
    switch (desc.type) {
        case ShapeDesc::Type::Box:
            // Bullet takes half extents, so edges of 200 × 1 × 200 become 100 × 0.5 × 100.
            shape_ = std::make_unique<btBoxShape>(
                btVector3(std::max(desc.size.x, 1e-4f), std::max(desc.size.y, 1e-4f), std::max(desc.size.z, 1e-4f)) *
                0.5f);
            break;
        case ShapeDesc::Type::Sphere: shape_ = std::make_unique<btSphereShape>(std::max(desc.radius, 1e-4f)); break;
        case ShapeDesc::Type::Capsule: {
            const float r = std::max(desc.radius, 1e-4f);
            // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 passes 1, and
            // height 0.5 passes 0.
            const float cylinder = std::max(0.0f, desc.height - 2.0f * r);
            if (desc.direction == 0) shape_ = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (desc.direction == 2) shape_ = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else shape_ = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ShapeDesc::Type::Mesh: {
            if (desc.indices.size() < 3 || desc.indices.size() % 3 != 0)
                throw std::invalid_argument("mesh collider needs whole triangles");
            for (auto i : desc.indices)
                if (i >= desc.vertices.size()) throw std::invalid_argument("mesh collider index out of range");
            mesh_ = std::make_unique<MeshData>();
            for (const auto& v : desc.vertices) mesh_->points.insert(mesh_->points.end(), {v.x, v.y, v.z});
            mesh_->triangles.assign(desc.indices.begin(), desc.indices.end());
            mesh_->array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh_->triangles.size() / 3), mesh_->triangles.data(), 3 * sizeof(int),
                static_cast<int>(desc.vertices.size()), mesh_->points.data(), 3 * sizeof(float));
            shape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_->array.get(), true);
            break;
        }
        case ShapeDesc::Type::Convex: {
            if (desc.vertices.empty()) throw std::invalid_argument("convex collider needs points");
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounds update, which then runs once after the last point.
            for (const auto& v : desc.vertices) hull->addPoint(btVector3(v.x, v.y, v.z), false);
            hull->recalcLocalAabb();
            shape_ = std::move(hull);
            break;
        }
    }
}

// Members die in reverse order, so shape_ goes before the mesh data it points into.
PhysicsShape::~PhysicsShape() = default;

}  // namespace engine
