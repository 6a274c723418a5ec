#pragma once

#include "engine/core/GameObject.h"
#include "engine/resources/Serializable.h"

/// The marker shown while the screen is being recorded. This platform records nothing, so it
/// hides itself as soon as it is created.
class RecordingIndicator : public engine::Serializable<RecordingIndicator> {
public:
    void VisitFields(engine::FieldVisitor&) {}

protected:
    void Awake() override { gameObject().SetActive(false); }
};
