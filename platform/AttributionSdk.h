#pragma once

#include <filesystem>
#include <utility>
#include <vector>
#include <mutex>
#include <string>

#include "platform/EventLog.h"

namespace platform {

/// The install-attribution SDK stand-in: a developer key and an app id, rich events (a name and, in the order given,
/// string values) queued and written as JSON lines to "attribution.jsonl" in the platform's
/// data folder by `Flush`. The developer key is kept for the session only and never written.
/// Thread-safe.
class AttributionSdk {
public:
    explicit AttributionSdk(std::filesystem::path file) : log_(std::move(file)) {}

    void SetDeveloperKey(std::string key);
    void SetAppId(std::string appId);
    /// Asks for the install's conversion data: a desktop install is organic, so the answer
    /// (a JSON object with "af_status" "Organic") is posted as "onConversionDataReceived" to the
    /// object `callbackObject`, on the main thread in a later frame.
    void LoadConversionData(const std::string& callbackObject);
    void TrackEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values);
    [[nodiscard]] bool Flush() { return log_.Flush(); }

    [[nodiscard]] bool configured() const;
    [[nodiscard]] EventLog& log() { return log_; }

private:
    mutable std::mutex mutex_;
    std::string developerKey_;
    std::string appId_;
    EventLog log_;
};

}  // namespace platform
