/*
 * Turns a screen size into a canvas scale factor, either a fixed one or one from the ratios of
 * screen to reference size, and sets it on root canvases only.
 */
#include "engine/canvas/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Canvas.h"
#include "engine/resources/Fields.h"

namespace engine {

void CanvasScaler::VisitFields(FieldVisitor& v) {
    Field(v, "uiScaleMode", uiScaleMode);
    Field(v, "scaleFactor", scaleFactor);
    Field(v, "referenceResolution", referenceResolution);
    Field(v, "screenMatchMode", screenMatchMode);
    Field(v, "matchWidthOrHeight", matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(glm::vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    // A zero size would divide by zero or feed log2 a zero, so such sizes give a neutral 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    const float wide = screen.x / referenceResolution.x;
    const float high = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(wide, high);
    case ScreenMatchMode::Shrink: return std::max(wide, high);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending in log space: halfway between a 2x wider and a 2x taller screen is 1, not 1.25.
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A 1600 x 600 screen against 800 x 600 has ratios 2 and 1; at t = 0.5 the logs 1 and 0 blend
    // to 0.5, giving about 1.41.
    return std::exp2(std::lerp(std::log2(wide), std::log2(high), t));
}

void CanvasScaler::Apply(Canvas& canvas) const {
    if (!canvas.isRootCanvas()) return;
    canvas.SetScaleFactor(ScaleFor(canvas.pixelRect().size()));
}

CanvasScaler::~CanvasScaler() = default;

} // namespace engine
