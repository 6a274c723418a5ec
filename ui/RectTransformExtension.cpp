/*
 * Projects interface corners to screen pixels and flips them to a top-left origin, and maps world
 * points through the camera's viewport onto a canvas. Both functions only compute and change
 * nothing.
 */
#include "ui/RectTransformExtension.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace RectTransformExtension {

engine::Rect GetScreenRect(const engine::RectTransform& rect, const engine::Canvas& canvas) {
    const auto corners = rect.GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    const engine::Camera* camera =
        canvas.renderMode == engine::RenderMode::ScreenSpaceOverlay ? nullptr : canvas.worldCamera.get();
    glm::vec2 topLeft = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[1]);
    glm::vec2 bottomRight = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[3]);
    // Screen points count y from the bottom. On a screen 720 high, a top edge at 700 becomes 20
    // and a bottom edge at 600 becomes 120, so the height comes out as a positive 100.
    const auto height = static_cast<float>(engine::Screen::height());
    topLeft.y = height - topLeft.y;
    bottomRight.y = height - bottomRight.y;
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

glm::vec3 WorldToCanvasPosition(const engine::RectTransform& canvasRect, const engine::Camera& camera, glm::vec3 worldPosition) {
    const glm::vec3 v = camera.WorldToViewportPoint(worldPosition);
    const glm::vec2 size = canvasRect.rect().size();
    const glm::vec2 pivot = canvasRect.pivot();
    // Viewport coordinates run from 0 to 1, and subtracting the pivot's share makes the pivot the
    // origin: 0.75 across a width of 1280 with pivot 0.5 gives 960 - 640 = 320.
    return {v.x * size.x - size.x * pivot.x, v.y * size.y - size.y * pivot.y, 0.0f};
}

} // namespace RectTransformExtension
