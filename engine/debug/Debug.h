#pragma once

namespace engine {

/// The engine's log and debug-draw calls. In the game they do nothing: the
/// arguments are taken by reference and never formatted or stored, so a call
/// costs no more than evaluating its arguments (keep those cheap at call sites).
class Debug {
public:
    Debug() = delete;

    /// A message for the log (not written).
    template <class... Args>
    static void Log(const Args&...) {}
    /// A warning for the log (not written).
    template <class... Args>
    static void LogWarning(const Args&...) {}
    /// An error for the log (not written).
    template <class... Args>
    static void LogError(const Args&...) {}
    /// An exception (a std::exception, an exception_ptr, ...) for the log (not written, never rethrown).
    template <class... Args>
    static void LogException(const Args&...) {}
    /// A check with optional message; a failing condition is ignored (no abort, nothing logged).
    template <class... Args>
    static void Assert(bool, const Args&...) {}
    /// A line drawn in the scene view for `duration` seconds (not drawn).
    template <class... Args>
    static void DrawLine(const Args&...) {}
};

}  // namespace engine
