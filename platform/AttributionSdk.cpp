/*
 * Holds the attribution settings and queues tracked events to log_, each stamped with the app id
 * current at that moment. The conversion answer is a fixed message posted to the named object.
 */
#include "platform/AttributionSdk.h"

#include "engine/core/MessageQueue.h"

namespace platform {

void AttributionSdk::SetDeveloperKey(std::string key) {
    std::lock_guard lock(mutex_);
    developerKey_ = std::move(key);
}

void AttributionSdk::SetAppId(std::string appId) {
    std::lock_guard lock(mutex_);
    appId_ = std::move(appId);
}

bool AttributionSdk::configured() const {
    std::lock_guard lock(mutex_);
    return !developerKey_.empty() && !appId_.empty();
}

void AttributionSdk::LoadConversionData(const std::string& callbackObject) {
    engine::PostMessage(callbackObject, "onConversionDataReceived", R"({"af_status":"Organic"})");
}

void AttributionSdk::TrackEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) {
    nlohmann::ordered_json event{{"event", name}, {"values", nlohmann::ordered_json::object()}};
    // A repeated key overwrites the earlier value.
    for (const auto& [key, value] : values) event["values"][key] = value;
    {
        // The lock covers only the copy of appId_ and is released before the event is queued.
        std::lock_guard lock(mutex_);
        event["app_id"] = appId_;
    }
    log_.Queue(std::move(event));
}

}  // namespace platform
