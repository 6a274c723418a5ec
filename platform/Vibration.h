#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

/// The desktop has no vibration motor: haptic ticks and vibrations are recorded only.
/// Thread-safe.
class Vibration {
public:
    struct Entry {
        enum class Kind { Haptic, Vibrate } kind;
        std::int64_t value;  ///< the haptic constant (1 virtual key, 0 long press) or milliseconds
    };

    void Record(Entry entry);
    [[nodiscard]] std::vector<Entry> entries() const;

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace platform
