#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Color.h"

namespace engine {

class Mesh;

/// One vertex of an interface mesh, in the graphic's local space.
struct UIVertex {
    glm::vec3 position{0.0f};
    Color color = Color::white();
    glm::vec2 uv0{0.0f};
    /// A second channel for custom shapes (a signed-distance image keeps its edge band here).
    glm::vec2 uv1{0.0f};
    glm::vec3 normal{0.0f, 0.0f, -1.0f};
    glm::vec4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
};

/// Builds a graphic's mesh: vertices and triangles. Graphics fill one in `OnPopulateMesh`;
/// custom graphics override that and write any vertices they like.
class VertexHelper {
public:
    void Clear();
    [[nodiscard]] int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    [[nodiscard]] int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddVert(glm::vec3 position, Color color, glm::vec2 uv0, glm::vec2 uv1 = {}, glm::vec3 normal = {0, 0, -1},
                 glm::vec4 tangent = {1, 0, 0, -1});
    /// Indices into the vertices added so far; throws std::out_of_range for one past the end.
    void AddTriangle(int a, int b, int c);
    /// Four corners in order around the quad; adds the triangles (0 1 2) and (2 3 0).
    void AddUIVertexQuad(const UIVertex (&quad)[4]);

    [[nodiscard]] UIVertex& vertex(int i) { return vertices_.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] const std::vector<UIVertex>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

} // namespace engine
