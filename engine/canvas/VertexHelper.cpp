/*
 * Collects a mesh as two growing arrays, vertices and triangle indices; a triangle may only name
 * vertices already added, so vertices go in first.
 */
#include "engine/canvas/VertexHelper.h"

#include <stdexcept>

namespace engine {

void VertexHelper::Clear() {
    vertices_.clear();
    indices_.clear();
}

void VertexHelper::AddVert(glm::vec3 position, Color color, glm::vec2 uv0, glm::vec2 uv1, glm::vec3 normal,
                           glm::vec4 tangent) {
    vertices_.push_back({position, color, uv0, uv1, normal, tangent});
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    const int n = currentVertCount();
    // All three are checked before any is stored, so a throw leaves the index list unchanged.
    for (int i : {a, b, c})
        if (i < 0 || i >= n) throw std::out_of_range("VertexHelper::AddTriangle: no vertex " + std::to_string(i));
    indices_.insert(indices_.end(),
                    {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c)});
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    // With 4 vertices already present, the new triangles are 4 5 6 and 6 7 4.
    const int start = currentVertCount();
    for (const UIVertex& v : quad) AddVert(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

} // namespace engine
