#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Text;
}

/// A development overlay of the player's skater: its speed factor, the board's slope, the
/// street's seed and the section it rides on.
class UIDebug : public engine::Serializable<UIDebug> {
public:
    engine::Ref<engine::Text> speedFactor;
    /// Not written.
    engine::Ref<engine::Text> time;
    engine::Ref<engine::Text> slope;
    engine::Ref<engine::Text> seed;
    engine::Ref<engine::Text> sectionName;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Update() override;
};
