/*
 * Sets a deadline on each enable and switches the object off in the first update that reaches it;
 * re-enabling starts a fresh delay.
 */
#include "ui/TimedDisableOnEnable.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void TimedDisableOnEnable::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "delay", delay); }

void TimedDisableOnEnable::OnEnable() { endTime = engine::Time::time() + delay; }

void TimedDisableOnEnable::Update() {
    if (engine::Time::time() >= endTime) gameObject().SetActive(false);
}
