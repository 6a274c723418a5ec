#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Text;
}

/// The run's travelled distance in whole metres ("123m"), written only when it changes.
class UIDistance : public engine::Serializable<UIDistance> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    engine::Ref<engine::Text> text;
    int lastValue = -1;

protected:
    void Awake() override;
    void Update() override;
};
