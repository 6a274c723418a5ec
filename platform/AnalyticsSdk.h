#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/EventLog.h"

namespace platform {

/// The web-analytics SDK stand-in: events (category, action, label, value), social hits and
/// exception reports are queued and written as JSON lines to "analytics.jsonl" in the
/// platform's data folder by `Dispatch`. Thread-safe (exception reports come from workers).
class AnalyticsSdk {
public:
    explicit AnalyticsSdk(std::filesystem::path file) : log_(std::move(file)) {}

    void LogEvent(const std::string& category, const std::string& action, const std::string& label,
                  std::int64_t value);
    void LogSocial(const std::string& network, const std::string& action, const std::string& target);
    /// `description`: the exception's full text form.
    void LogException(const std::string& description, bool fatal);
    /// Sends (writes) the queued hits now; false when the file could not be written.
    [[nodiscard]] bool Dispatch() { return log_.Flush(); }

    [[nodiscard]] EventLog& log() { return log_; }

private:
    EventLog log_;
};

}  // namespace platform
