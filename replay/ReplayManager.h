#pragma once

#include <functional>

#include <glm/vec3.hpp>

namespace engine {
class RectTransform;
}

/// The platform's screen recording (a video of the run to share). This platform has no such
/// service: every operation does nothing, the flags stay false and `ShowUI` never calls back.
class ReplayManager {
public:
    ReplayManager() = delete;

    [[nodiscard]] static bool canRecord() { return false; }
    [[nodiscard]] static bool isRecording() { return false; }
    [[nodiscard]] static bool hasRecording() { return false; }
    [[nodiscard]] static bool IsStarting() { return false; }
    static void Init() {}
    /// Called when game play starts.
    static void StartRecording(bool enableMic) { (void)enableMic; }
    static void StopRecording() {}
    /// The recording's share sheet, from an anchor on the screen; `done` is never called.
    static void ShowUI(const engine::RectTransform* anchor, const std::function<void()>& done) {
        (void)anchor;
        (void)done;
    }
    static void ShowUI(glm::vec3 anchorPos, glm::vec3 anchorSize, const std::function<void()>& done) {
        (void)anchorPos;
        (void)anchorSize;
        (void)done;
    }
    /// Drops a recording; called when the pause screen exits and the game-over screen ends.
    static void Discard() {}
};
