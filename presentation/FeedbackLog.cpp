/*
 * Counts each kind in the process-wide map and the session report; a new kind starts at zero.
 */
#include "presentation/FeedbackLog.h"

#include "core/SessionReport.h"

void FeedbackLog::Sound(const std::string& kind) {
    ++sounds_[kind];
    SessionReport::Count("sounds", kind);
}

void FeedbackLog::Effect(const std::string& kind) {
    ++effects_[kind];
    SessionReport::Count("effects", kind);
}
