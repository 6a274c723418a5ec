/*
 * Answers the "DisableObject" message by deactivating one object.
 */
#include "presentation/AE_DisableObject.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

AE_DisableObject::AE_DisableObject() {
    RegisterMessage<AE_DisableObject>("DisableObject", &AE_DisableObject::DisableObject);
}

void AE_DisableObject::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "theObject", theObject);
    engine::Field(v, "self", self);
}

void AE_DisableObject::DisableObject() {
    // `theObject` is read only when `self` is false; if it is null, nothing happens.
    engine::GameObject* target = self ? &gameObject() : theObject.get();
    if (target != nullptr) target->SetActive(false);
}
