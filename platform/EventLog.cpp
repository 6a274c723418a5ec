/*
 * Buffers events in memory and appends them to a file as one JSON object per line. Queue stamps
 * and stores an event, and nothing reaches the disk until Flush is called. One mutex covers both,
 * so an event queued during a flush waits for the next one.
 */
#include "platform/EventLog.h"

#include <chrono>
#include <fstream>

namespace platform {

EventLog::EventLog(std::filesystem::path file, std::size_t capacity) : file_(std::move(file)), capacity_(capacity) {}

void EventLog::Queue(nlohmann::ordered_json event) {
    event["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::lock_guard lock(mutex_);
    // When full, the oldest event makes room: with a capacity of 2 holding a and b, adding c
    // leaves b and c and counts one dropped.
    if (queue_.size() >= capacity_) {
        queue_.erase(queue_.begin());
        ++dropped_;
    }
    queue_.push_back(std::move(event));
}

bool EventLog::Flush() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return true;
    std::string lines;
    // Indent -1 keeps each event on one line, and invalid UTF-8 is replaced where the default
    // would throw.
    for (const auto& event : queue_) lines += event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out << lines;
    out.flush();
    if (!out) return false;
    // Cleared only after a successful write, so a failed flush keeps the events for the next try.
    queue_.clear();
    return true;
}

std::size_t EventLog::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::size_t EventLog::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace platform
