/*
 * Builds, tests and maps points through a rectangle held as corner plus size, with its edges
 * derived on each call.
 */
#include "engine/math/Rect.h"

#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

Rect Rect::MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

bool Rect::Contains(const glm::vec2& p) const {
    // Sorting the edges lets a negative size still enclose its area: x = 10 with width -4 covers 6
    // up to, but not including, 10.
    const float x0 = std::min(xMin(), xMax()), x1 = std::max(xMin(), xMax());
    const float y0 = std::min(yMin(), yMax()), y1 = std::max(yMin(), yMax());
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

bool Rect::Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

glm::vec2 Rect::NormalizedToPoint(const glm::vec2& n) const {
    return {Mathf::Lerp(xMin(), xMax(), n.x), Mathf::Lerp(yMin(), yMax(), n.y)};
}

glm::vec2 Rect::PointToNormalized(const glm::vec2& p) const {
    return {Mathf::InverseLerp(xMin(), xMax(), p.x), Mathf::InverseLerp(yMin(), yMax(), p.y)};
}

}  // namespace engine
