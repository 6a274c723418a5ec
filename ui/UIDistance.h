#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Text;
}

/// The run's travelled distance in whole metres ("123m", the unit as the player's language
/// writes it), written only when it changes.
class UIDistance : public engine::Serializable<UIDistance> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    engine::Ref<engine::Text> text;
    int lastValue = -1;

    /// Whole metres with the unit of the player's language: how every distance reads.
    [[nodiscard]] static std::string Metres(long long metres);

protected:
    void Awake() override;
    void Update() override;
};
