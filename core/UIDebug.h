#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Text;
}

/// A development overlay of the player's skater: its speed factor, the board's slope, the
/// street's seed and the section it rides on. While it shows, it also leaves a trail of
/// `SkaterDebugState` markers in the scene, one a second, each holding the skater's slope and
/// speed where he was (they go by themselves after ten seconds).
class UIDebug : public engine::Serializable<UIDebug> {
public:
    engine::Ref<engine::Text> speedFactor;
    /// Not written.
    engine::Ref<engine::Text> time;
    engine::Ref<engine::Text> slope;
    engine::Ref<engine::Text> seed;
    engine::Ref<engine::Text> sectionName;

    void VisitFields(engine::FieldVisitor& v);

    /// Seconds of game time between two markers of the trail.
    static constexpr float MARKER_INTERVAL = 1.0f;

protected:
    void Update() override;

private:
    float nextMarkerTime_ = 0.0f;
};
