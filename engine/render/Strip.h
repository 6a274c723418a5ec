#pragma once

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Color.h"

namespace engine {

class Mesh;

/// Builds camera-facing geometry in world space for the renderers that make their own:
/// ribbons through points (trails) and quads (particles).
namespace Strip {
/// A ribbon through `points`; `width(t)` and `color(t)` with t = 0 at the first point and 1
/// at the last. Fewer than two points give an empty mesh.
template <class WidthFn, class ColorFn>
void Ribbon(std::span<const glm::vec3> points, glm::vec3 eye, WidthFn width, ColorFn color, Mesh& out);
/// One quad per centre, facing the camera (its right and up axes).
void Quads(std::span<const glm::vec3> centres, std::span<const float> sizes, std::span<const Color> colors,
           glm::vec3 right, glm::vec3 up, Mesh& out);
/// The ribbon with the widths and colours already evaluated per point.
void Ribbon(std::span<const glm::vec3> points, std::span<const float> widths, std::span<const Color> colors,
            glm::vec3 eye, Mesh& out);
} // namespace Strip

template <class WidthFn, class ColorFn>
void Strip::Ribbon(std::span<const glm::vec3> points, glm::vec3 eye, WidthFn width, ColorFn color, Mesh& out) {
    std::vector<float> w(points.size());
    std::vector<Color> c(points.size());
    const float last = points.size() > 1 ? static_cast<float>(points.size() - 1) : 1.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float t = static_cast<float>(i) / last;
        w[i] = width(t);
        c[i] = color(t);
    }
    Ribbon(points, w, c, eye, out);
}

} // namespace engine
