/*
 * Registers `CallEvent` by name as a message, and on receipt sends each wired method to its
 * target.
 */
#include "presentation/AE_CallEvent.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

void AE_CallEvent::Call::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "target", target);
    engine::Field(v, "method", method);
}

AE_CallEvent::AE_CallEvent() { RegisterMessage<AE_CallEvent>("CallEvent", &AE_CallEvent::CallEvent); }

void AE_CallEvent::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "onCalled", onCalled); }

void AE_CallEvent::CallEvent() {
    // A call with a null target is skipped; the later ones still run.
    for (const Call& call : onCalled)
        if (engine::GameObject* target = call.target.get()) (void)target->SendMessage(call.method);
}
