#pragma once
// A count of what the game played for the player, by kind, for the session report.

#include <map>
#include <string>

/// Counts, for the whole process, each short sound played (by its table name, "Surface/<action>"
/// for the board's surface sounds) and each pooled effect spawned (by its asset name). Main
/// thread only; each one also counts in the session report's "sounds" and "effects" sections.
class FeedbackLog {
public:
    static void Sound(const std::string& kind);
    static void Effect(const std::string& kind);
    [[nodiscard]] static const std::map<std::string, int>& sounds() { return sounds_; }
    [[nodiscard]] static const std::map<std::string, int>& effects() { return effects_; }
    static void Clear() {
        sounds_.clear();
        effects_.clear();
    }

private:
    static inline std::map<std::string, int> sounds_;
    static inline std::map<std::string, int> effects_;
};
