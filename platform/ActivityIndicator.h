#pragma once

#include <functional>
#include <mutex>

namespace platform {

/// The platform's busy spinner. The canvas fills the hook to draw it; the state is kept
/// whether or not anyone draws. Thread-safe.
class ActivityIndicator {
public:
    enum class Style { Large = 0, Small = 1 };

    void SetStyle(Style style);
    /// Starting a running spinner, or stopping a stopped one, changes nothing.
    void Start();
    void Stop();
    [[nodiscard]] bool running() const;
    [[nodiscard]] Style style() const;
    /// Called with the new state on each start and stop.
    void SetHook(std::function<void(bool running, Style style)> hook);

private:
    void Change(bool running);
    mutable std::mutex mutex_;
    bool running_ = false;
    Style style_ = Style::Large;
    std::function<void(bool, Style)> hook_;
};

}  // namespace platform
