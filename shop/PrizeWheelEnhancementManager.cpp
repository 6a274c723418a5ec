/*
 * Moves through a list of segment swaps: Step applies the one at stepIndex and advances, Reset
 * switches all of them off. Neither lays out the wheel, so callers follow up with
 * PrizeWheel::UpdateSegments.
 */
#include "shop/PrizeWheelEnhancementManager.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

void PrizeWheelEnhancementManager::EnhancementStep::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "add", add);
    engine::Field(v, "remove", remove);
}

void PrizeWheelEnhancementManager::EnhancementStep::Toggle(bool on) {
    // `add` sets the length: with one entry there and two in `remove`, the second `remove` object
    // is not touched.
    for (std::size_t i = 0; i < add.size(); ++i) {
        if (engine::GameObject* a = add[i].get()) a->SetActive(on);
        if (i < remove.size())
            if (engine::GameObject* r = remove[i].get()) r->SetActive(!on);
    }
}

void PrizeWheelEnhancementManager::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "steps", steps); }

void PrizeWheelEnhancementManager::Step() {
    if (!avaliable()) return;
    steps[static_cast<std::size_t>(stepIndex)].Toggle(true);
    ++stepIndex;
}

void PrizeWheelEnhancementManager::Reset() {
    for (EnhancementStep& step : steps) step.Toggle(false);
    stepIndex = 0;
}
