/*
 * Turns each kind of report into one JSON object and queues it in log_; the file is written when
 * Dispatch flushes that log.
 */
#include "platform/AnalyticsSdk.h"

namespace platform {

void AnalyticsSdk::LogEvent(const std::string& category, const std::string& action, const std::string& label,
                            std::int64_t value) {
    // The "hit" field names the kind of record, so lines of different shapes can share one file.
    log_.Queue({{"hit", "event"}, {"category", category}, {"action", action}, {"label", label}, {"value", value}});
}

void AnalyticsSdk::LogSocial(const std::string& network, const std::string& action, const std::string& target) {
    log_.Queue({{"hit", "social"}, {"network", network}, {"action", action}, {"target", target}});
}

void AnalyticsSdk::LogException(const std::string& description, bool fatal) {
    log_.Queue({{"hit", "exception"}, {"description", description}, {"fatal", fatal}});
}

}  // namespace platform
