#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// A 2-D rectangle by its minimum corner and size (y grows upwards on screen).
/// A negative width or height is kept; xMin/xMax then swap roles as stored.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    Rect(const glm::vec2& position, const glm::vec2& size) : Rect(position.x, position.y, size.x, size.y) {}
    static Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax);

    [[nodiscard]] float xMin() const { return x; }
    [[nodiscard]] float yMin() const { return y; }
    [[nodiscard]] float xMax() const { return x + width; }
    [[nodiscard]] float yMax() const { return y + height; }
    [[nodiscard]] glm::vec2 position() const { return {x, y}; }
    [[nodiscard]] glm::vec2 size() const { return {width, height}; }
    [[nodiscard]] glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    [[nodiscard]] glm::vec2 min() const { return {xMin(), yMin()}; }
    [[nodiscard]] glm::vec2 max() const { return {xMax(), yMax()}; }

    /// True when `point` is inside: min edges included, max edges excluded.
    [[nodiscard]] bool Contains(const glm::vec2& point) const;
    /// True when the rectangles overlap (touching edges do not count).
    [[nodiscard]] bool Overlaps(const Rect& other) const;
    /// The point at normalised coordinates (0..1 on each axis, clamped) inside the rect.
    [[nodiscard]] glm::vec2 NormalizedToPoint(const glm::vec2& normalized) const;
    /// The normalised coordinates (clamped to 0..1) of `point` within the rect.
    [[nodiscard]] glm::vec2 PointToNormalized(const glm::vec2& point) const;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
