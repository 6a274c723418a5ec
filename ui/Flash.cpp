/*
 * Adds up frame time and flips each item from its own current state when a period is full.
 */
#include "ui/Flash.h"

#include "engine/math/Random.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void Flash::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "items", items);
    engine::Field(v, "timePeriod", timePeriod);
}

void Flash::Start() { timer = engine::Random::value() * timePeriod; }

void Flash::Update() {
    timer += engine::Time::deltaTime();
    if (timer < timePeriod) return;
    // Keeps the overshoot: 0.27 against 0.25 leaves 0.02.
    timer -= timePeriod;
    for (const engine::Ref<engine::GameObject>& item : items)
        if (item) item->SetActive(!item->activeSelf());
}
