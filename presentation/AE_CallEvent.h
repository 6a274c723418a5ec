#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

/// An animation event target that runs the calls wired to it in the scene.
class AE_CallEvent : public engine::Serializable<AE_CallEvent> {
public:
    /// One wired call: `method` sent to every component of `target`.
    struct Call {
        engine::Ref<engine::GameObject> target;
        std::string method;
        void VisitFields(engine::FieldVisitor& v);
    };

    /// The wired calls, run in order; an empty list does nothing.
    std::vector<Call> onCalled;

    AE_CallEvent();
    void VisitFields(engine::FieldVisitor& v);

    /// The animation event: runs `onCalled`.
    void CallEvent();
};
