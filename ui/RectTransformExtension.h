#pragma once
// Interface rectangles as pixel rectangles, and world points as canvas positions.

#include <glm/vec3.hpp>

#include "engine/math/Rect.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}

namespace RectTransformExtension {

/// The rectangle's screen area in pixels with the origin at the top left of the screen
/// (width and height positive), through the canvas's camera unless it is an overlay canvas.
[[nodiscard]] engine::Rect GetScreenRect(const engine::RectTransform& rect, const engine::Canvas& canvas);
/// A world point as a position local to `canvasRect` (z 0), seen through `camera`.
[[nodiscard]] glm::vec3 WorldToCanvasPosition(const engine::RectTransform& canvasRect, const engine::Camera& camera,
                                              glm::vec3 worldPosition);

} // namespace RectTransformExtension
