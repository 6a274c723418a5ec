#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

/// Events queued in memory and appended to a file as JSON lines (one object per line) on
/// `Flush`. The queue holds at most `capacity` events; beyond it the oldest are dropped, so a
/// game that never flushes cannot grow without bound. Thread-safe.
class EventLog {
public:
    EventLog(std::filesystem::path file, std::size_t capacity = 10000);

    /// Queues `event` (an object); its "time" member is set to the milliseconds since 1970.
    void Queue(nlohmann::ordered_json event);
    /// Appends every queued event to the file. False when the file could not be written; the
    /// events then stay queued for the next flush.
    [[nodiscard]] bool Flush();

    [[nodiscard]] std::size_t pending() const;
    [[nodiscard]] std::size_t dropped() const;
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    mutable std::mutex mutex_;
    std::filesystem::path file_;
    std::size_t capacity_;
    std::vector<nlohmann::ordered_json> queue_;
    std::size_t dropped_ = 0;
};

}  // namespace platform
