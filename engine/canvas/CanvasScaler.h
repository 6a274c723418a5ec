#pragma once

#include <glm/vec2.hpp>

#include "engine/resources/Serializable.h"

namespace engine {

class Canvas;

/// Sets its canvas's scale factor from the screen size, so a screen authored at one
/// resolution keeps its proportions at others.
class CanvasScaler final : public Serializable<CanvasScaler> {
public:
    ~CanvasScaler() override;
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    void VisitFields(FieldVisitor& v);

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    /// The factor of `ConstantPixelSize`.
    float scaleFactor = 1.0f;
    /// The resolution the screens were authored at (pixels).
    glm::vec2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 follows the width, 1 the height, between blends them logarithmically.
    float matchWidthOrHeight = 0.0f;

    /// The factor for a screen of `screen` pixels.
    [[nodiscard]] float ScaleFor(glm::vec2 screen) const;
    /// Sets `canvas`'s scale factor for its current pixel size (the canvas calls it).
    void Apply(Canvas& canvas) const;
};

} // namespace engine
