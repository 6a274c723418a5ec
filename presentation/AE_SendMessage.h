#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

/// An animation event target that asks every component of `reciever` to run `message`.
class AE_SendMessage : public engine::Serializable<AE_SendMessage> {
public:
    engine::Ref<engine::GameObject> reciever;
    std::string message;

    AE_SendMessage();
    void VisitFields(engine::FieldVisitor& v);

    /// The animation event.
    void Send();
};
