#pragma once
// Collision shape descriptions and the Bullet shapes built from them.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

class btCollisionShape;

namespace engine {

/// What a collider looks like, in its own frame (sizes already scaled).
struct ShapeDesc {
    enum class Type { Box, Sphere, Capsule, Mesh, Convex };
    Type type = Type::Box;
    glm::vec3 size{1.0f};   ///< Box: full edge lengths, metres
    float radius = 0.5f;    ///< Sphere and Capsule: metres
    float height = 2.0f;    ///< Capsule: tip to tip, metres (at least 2 × radius is used)
    int direction = 1;      ///< Capsule: 0 x, 1 y, 2 z
    std::vector<glm::vec3> vertices;      ///< Mesh and Convex points, metres
    std::vector<std::uint32_t> indices;   ///< Mesh triangles, three per triangle

    [[nodiscard]] static ShapeDesc Box(glm::vec3 size);
    [[nodiscard]] static ShapeDesc Sphere(float radius);
    [[nodiscard]] static ShapeDesc Capsule(float radius, float height, int direction = 1);
    /// A static triangle mesh; bodies that move may not use it (use Convex).
    [[nodiscard]] static ShapeDesc Mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    [[nodiscard]] static ShapeDesc Convex(std::vector<glm::vec3> points);

    /// Volume in m³, for the mass-weighted centre of a body.
    [[nodiscard]] float Volume() const;
};

/// A Bullet shape with the data it points into. Mesh shapes keep their
/// vertices here, so the holder must outlive every use of `shape`.
class PhysicsShape {
public:
    /// Builds the shape. Throws std::invalid_argument for a mesh with no
    /// triangles, indices out of range, or a convex hull with no points.
    explicit PhysicsShape(const ShapeDesc& desc);
    ~PhysicsShape();
    PhysicsShape(const PhysicsShape&) = delete;
    PhysicsShape& operator=(const PhysicsShape&) = delete;

    [[nodiscard]] btCollisionShape* Get() const { return shape_.get(); }
    [[nodiscard]] const ShapeDesc& Desc() const { return desc_; }

private:
    struct MeshData;
    ShapeDesc desc_;
    std::unique_ptr<MeshData> mesh_;
    std::unique_ptr<btCollisionShape> shape_;
};

}  // namespace engine
