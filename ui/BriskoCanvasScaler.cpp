/*
 * Compares the screen size with the last one handled, on enabling and every frame, and passes a
 * stepped scale to the canvas when it differs.
 */
#include "ui/BriskoCanvasScaler.h"

#include <cmath>

#include "engine/canvas/Canvas.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/resources/Fields.h"

void BriskoCanvasScaler::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "referenceResolution", referenceResolution); }

float BriskoCanvasScaler::ScaleFor(glm::vec2 screen, glm::vec2 reference) {
    const float area = screen.x * screen.y;
    const float ref = reference.x * reference.y;
    if (ref <= 0) return 1;
    // For a 1280x720 reference, 800x600 gives 0.72, rounded to 6/8 = 0.75; 1920x1080 gives exactly
    // 1.5.
    const float s = std::sqrt(area / ref);
    // std::nearbyint rounds halfway cases to the even neighbour under the default rounding mode.
    return area < ref ? std::nearbyint(s * 8) / 8 : std::nearbyint(s * 4) / 4;
}

void BriskoCanvasScaler::OnEnable() {
    canvas_ = gameObject().GetComponent<engine::Canvas>();
    Apply();
}

void BriskoCanvasScaler::Update() { Apply(); }

void BriskoCanvasScaler::Apply() {
    engine::Canvas* canvas = canvas_.get();
    if (!canvas || !canvas->isRootCanvas() || canvas->renderMode == engine::RenderMode::WorldSpace) return;
    const glm::vec2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    if (screen == screenSize) return;
    const float scale = ScaleFor(screen, referenceResolution);
    if (scale > 0) canvas->SetScaleFactor(scale);
    // Recorded even when the scale rounded to 0 and was not applied, so that size is not tried
    // again every frame.
    screenSize = screen;
}
