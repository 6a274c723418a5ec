#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

/// Short texts the game shows over everything for a while. Each toast is recorded and handed
/// to the hook the canvas fills to draw it. Thread-safe; the hook runs on the showing thread.
class Toasts {
public:
    static constexpr int kLengthShort = 0;
    static constexpr int kLengthLong = 1;

    struct Toast {
        std::string text;
        int length;      ///< kLengthShort or kLengthLong
        float seconds;   ///< how long it stays: 2 s short, 3.5 s long
    };

    void SetHook(std::function<void(const Toast&)> hook);
    void Show(std::string text, int length);
    [[nodiscard]] std::vector<Toast> shown() const;

private:
    mutable std::mutex mutex_;
    std::function<void(const Toast&)> hook_;
    std::vector<Toast> shown_;
};

/// Platform class entry for "android.widget.Toast" (`makeText`, then `show`).
void RegisterToastClass();

}  // namespace platform
