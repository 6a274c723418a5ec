/*
 * Registers the animation event "Send" and forwards the serialized message to the referenced
 * object; an empty or dead reference makes the event do nothing.
 */
#include "presentation/AE_SendMessage.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

AE_SendMessage::AE_SendMessage() { RegisterMessage<AE_SendMessage>("Send", &AE_SendMessage::Send); }

void AE_SendMessage::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "reciever", reciever);
    engine::Field(v, "message", message);
}

void AE_SendMessage::Send() {
    if (engine::GameObject* target = reciever.get()) (void)target->SendMessage(message);
}
