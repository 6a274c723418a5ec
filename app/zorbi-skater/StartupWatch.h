#pragma once

#include <chrono>

/// Times a cold start for the session report's "startup" section: from launch to the first
/// frame of the home scene (the title screen takes taps from then on), and from Play to the
/// frame the rider takes input, with the number of loading pictures shown in between. Only the
/// process's first way into a level counts.
class StartupWatch {
public:
    StartupWatch();
    /// Once per rendered frame.
    void Step(int frame);

private:
    [[nodiscard]] double Seconds(std::chrono::steady_clock::time_point since) const;

    std::chrono::steady_clock::time_point launch_;
    std::chrono::steady_clock::time_point play_;
    bool home_ = false, playing_ = false, done_ = false;
    int pictures_ = 0, lastIndex_ = 0, playFrame_ = 0;
};
