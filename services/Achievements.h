#pragma once

#include <string>
#include <vector>

#include "services/GameCenter_GPGSConfig.h"

/// The platform achievements, in the game's own keys (translated through the id map
/// `GameCenter_GPGSConfig`; a key the map lacks is ignored). A local progress 0 to 1 and a
/// "raised" flag per achievement of the map; raised ones are reported as percentages. After
/// every sign-in the platform's state is mirrored without being reported back. Main thread.
class Achievements {
public:
    Achievements() = delete;

    [[nodiscard]] static bool IdIsValid(const std::string& id);
    /// By index: raised exactly when the stored progress is below `progress`; the value is
    /// stored also when lower. An index outside the map is ignored.
    static void SetProgress(int id, float progress);
    static void SetProgress(const std::string& id, bool complete);
    static void SetProgress(const std::string& id, float progress);
    /// clamp(progress / target, 0, 1); a target of 0 counts as done once progress is above 0.
    static void SetProgress(const std::string& id, int progress, int target);
    /// 0 for a key not in the map.
    [[nodiscard]] static float GetProgress(const std::string& id);
    /// Reports every raised achievement with a platform id, as a percentage. Flags stay set.
    static void ReportAll();
    static void NoReport();
    /// Mirrors the platform's achievements (after a sign-in); nothing is left raised.
    static void Refresh();
    static void Clear();
    static void Reset() { Clear(); }
    /// The first entry of the map with that platform id, or null.
    [[nodiscard]] static const GameCenter_GPGSConfig::Entry* GetAchievementFromGPGSID(const std::string& idStr);
    [[nodiscard]] static const GameCenter_GPGSConfig::Entry* GetAchievementFromGCID(const std::string& idStr);
    /// Opens the platform's achievements interface.
    static void Show();

    /// Whether the achievement at that index is raised (tests, debug overlay).
    [[nodiscard]] static bool IsDirty(int id);

private:
    static void EnsureArrays();
    static inline std::vector<float> progress;
    static inline std::vector<bool> dirty;
    static inline bool created_ = false;
};
