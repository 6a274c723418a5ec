#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Canvas;
}

/// Sizes a screen-space root canvas from a reference resolution in fixed steps: the square
/// root of the area ratio, rounded to eighths below the reference and to quarters above it
/// (halfway goes to the even step). Works only when the screen size changes.
class BriskoCanvasScaler : public engine::Serializable<BriskoCanvasScaler> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The design size; the coin fly reads its height as the canvas height.
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    /// The screen size the scale was last computed for.
    glm::vec2 screenSize{0.0f};

    /// The scale factor for a screen of `width` × `height` pixels.
    [[nodiscard]] static float ScaleFor(glm::vec2 screen, glm::vec2 reference);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    engine::Ref<engine::Canvas> canvas_;
};
