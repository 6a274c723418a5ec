#pragma once

namespace engine {
class Collider;
}
class HUDScreen;

/// What the two lesson triggers share: whether this run teaches, switching their volume, and the
/// heads-up display they prompt on.
struct TutorialTrigger {
    /// The profile has not seen the lesson and the run (running or about to start) is neither a
    /// replay nor a ghost race.
    [[nodiscard]] static bool LessonWanted();
    /// Enables or disables `trigger` (nothing when null).
    static void SetTriggerEnabled(engine::Collider* trigger, bool enabled);
    /// The level's heads-up display, or null.
    [[nodiscard]] static HUDScreen* Display();
};
