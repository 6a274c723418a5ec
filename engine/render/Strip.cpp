/*
 * Builds camera-facing geometry into a mesh the caller owns: a ribbon through a line of points, or
 * one square per centre. Both builders clear the output first, so too little input leaves it
 * empty, and both finish by recomputing the bounds.
 */
#include "engine/render/Strip.h"

#include "engine/render/Mesh.h"

namespace engine {

// Widths and colours are read by point index without a check, so each span must be at least as
// long as the points.
void Strip::Ribbon(std::span<const glm::vec3> points, std::span<const float> widths, std::span<const Color> colors,
                   glm::vec3 eye, Mesh& out) {
    out.Clear();
    if (points.size() < 2) return;
    std::vector<glm::vec3> v;
    std::vector<Color32> c;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> idx;
    const std::size_t n = points.size();
    v.reserve(n * 2);
    c.reserve(n * 2);
    uv.reserve(n * 2);
    idx.reserve((n - 1) * 6);
    for (std::size_t i = 0; i < n; ++i) {
        // The direction runs from the previous point to the next, which smooths the corners. The
        // ends use what they have: with three points these are p1 - p0, p2 - p0 and p2 - p1.
        const glm::vec3 along = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        glm::vec3 side = glm::cross(along, eye - points[i]);
        const float len = glm::length(side);
        // The cross product vanishes when points coincide or the line runs straight at the eye; a
        // fixed side avoids dividing by zero.
        side = len > 1e-6f ? side / len : glm::vec3(0, 1, 0);
        const glm::vec3 half = side * (widths[i] * 0.5f);
        v.push_back(points[i] - half);
        v.push_back(points[i] + half);
        c.push_back(colors[i]);
        c.push_back(colors[i]);
        // Runs from 0 to 1 by point count, not by distance. At least two points are guaranteed, so
        // the divisor is not zero.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        uv.push_back({t, 0.0f});
        uv.push_back({t, 1.0f});
        if (i + 1 < n) {
            const auto b = static_cast<std::uint32_t>(i * 2);
            // Joins this pair of vertices to the next. For i = 1 the triangles are 2, 3, 5 and 2,
            // 5, 4.
            for (std::uint32_t k : {b, b + 1, b + 3, b, b + 3, b + 2}) idx.push_back(k);
        }
    }
    out.SetVertices(std::move(v));
    out.SetColors(std::move(c));
    out.SetUVs(std::move(uv));
    out.SetTriangles(std::move(idx));
    out.RecalculateBounds();
}

void Strip::Quads(std::span<const glm::vec3> centres, std::span<const float> sizes, std::span<const Color> colors,
                  glm::vec3 right, glm::vec3 up, Mesh& out) {
    out.Clear();
    if (centres.empty()) return;
    std::vector<glm::vec3> v;
    std::vector<Color32> c;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> idx;
    v.reserve(centres.size() * 4);
    c.reserve(centres.size() * 4);
    uv.reserve(centres.size() * 4);
    idx.reserve(centres.size() * 6);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // Right and up are not normalised here; with unit vectors the size is the full edge
        // length.
        const glm::vec3 r = right * (sizes[i] * 0.5f), u = up * (sizes[i] * 0.5f);
        // Read before the four corners are added: the second square starts at 4 and uses 4, 5, 6
        // and 4, 6, 7.
        const auto b = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {centres[i] - r - u, centres[i] + r - u, centres[i] + r + u, centres[i] - r + u});
        const Color32 col(colors[i]);
        c.insert(c.end(), {col, col, col, col});
        uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        for (std::uint32_t k : {b, b + 1, b + 2, b, b + 2, b + 3}) idx.push_back(k);
    }
    out.SetVertices(std::move(v));
    out.SetColors(std::move(c));
    out.SetUVs(std::move(uv));
    out.SetTriangles(std::move(idx));
    out.RecalculateBounds();
}

} // namespace engine
