/*
 * Copies the player skater's speed factor into an image fill every frame, and moves the cruise
 * marker only on the first update after enabling or when the skater's section changes.
 */
#include "ui/UISpeedGuage.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UIImage.h"
#include "engine/resources/Fields.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"
#include "skater/SkaterSection.h"

void UISpeedGuage::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "fill", fill);
    engine::Field(v, "speed", speed);
}

void UISpeedGuage::Update() {
    const Skater* skater = Skater::Instance;
    const SkateController* controller = skater ? skater->movement.get() : nullptr;
    if (!controller) return;
    // isInit is needed besides the comparison: a skater with no section yet would match the empty
    // currentSection and the marker would never be placed.
    if (!isInit || currentSection.get() != skater->currentSection.get()) {
        // The ratio is used as a vertical anchor: a ground speed of 12 with a maximum of 20 puts
        // the marker at 0.6. A zero maximum puts it at the bottom.
        const float ratio = controller->maxOverspeed != 0 ? controller->groundSpeed / controller->maxOverspeed : 0.0f;
        if (engine::RectTransform* marker = speed.get()) {
            marker->SetAnchorMin({0, ratio});
            marker->SetAnchorMax({0, ratio});
        }
        currentSection = skater->currentSection;
        isInit = true;
    }
    if (engine::UIImage* image = fill.get()) image->fillAmount = controller->GetSpeedFactor();
}

void UISpeedGuage::OnDisable() {
    currentSection = nullptr;
    isInit = false;
}
