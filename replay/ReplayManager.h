#pragma once

/// The platform's screen recording.
class ReplayManager {
public:
    /// Does nothing on this platform.
    static void StartRecording(bool enableMic) { (void)enableMic; }
};
