#pragma once

#include <chrono>
#include <cstdint>

/// Calendar times as the save file stores them: ticks of 100 ns since 0001-01-01 00:00, UTC.
namespace Ticks {

/// A span of time in ticks.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

constexpr int64_t PER_SECOND = 10'000'000;
constexpr int64_t PER_HOUR = 3600 * PER_SECOND;
constexpr int64_t PER_DAY = 24 * PER_HOUR;
/// The last tick of 9999-12-31, the end of the calendar's range.
constexpr int64_t MAX_VALUE = 3'155'378'975'999'999'999;
/// 1970-01-01 00:00 UTC.
constexpr int64_t UNIX_EPOCH = 621'355'968'000'000'000;

/// Whether a stored tick count is a date the calendar can hold.
constexpr bool IsValid(int64_t ticks) { return ticks >= 0 && ticks <= MAX_VALUE; }

/// The system clock's current UTC time.
int64_t NowUtc();

/// UTC ticks of local midnight of the local calendar day that holds the given UTC time, in the
/// system's time zone.
int64_t StartOfLocalDayUtc(int64_t utcTicks);

} // namespace Ticks
