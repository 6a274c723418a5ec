/*
 * Toggles an object whenever game time passes a deadline, then sets the next one `rate` seconds
 * after the current frame, so a late frame delays later toggles.
 */
#include "ui/BlinkObject.h"

#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void BlinkObject::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "objectToBlink", objectToBlink);
    engine::Field(v, "rate", rate);
}

void BlinkObject::Update() {
    const float now = engine::Time::time();
    if (now <= nextBlink) return;
    if (objectToBlink) objectToBlink->SetActive(on);
    on = !on;
    nextBlink = now + rate;
}
