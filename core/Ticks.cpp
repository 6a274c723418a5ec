/*
 * Converts between the system clock, C library calendar time and ticks by shifting with
 * UNIX_EPOCH.
 */
#include "core/Ticks.h"

#include <ctime>

namespace Ticks {

int64_t NowUtc() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return UNIX_EPOCH + std::chrono::duration_cast<TimeSpan>(sinceEpoch).count();
}

int64_t StartOfLocalDayUtc(int64_t utcTicks) {
    const std::time_t seconds = static_cast<std::time_t>((utcTicks - UNIX_EPOCH) / PER_SECOND);
    std::tm local{};
    localtime_r(&seconds, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime work out whether daylight saving applies at midnight, which can differ from the
    // given time on a changeover day.
    local.tm_isdst = -1;
    return UNIX_EPOCH + static_cast<int64_t>(std::mktime(&local)) * PER_SECOND;
}

} // namespace Ticks
