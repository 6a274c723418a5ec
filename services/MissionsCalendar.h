#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Ticks.h"

/// Calendar keys and date texts of the missions engine. Times are ticks (`Ticks`, 100 ns
/// since 0001-01-01T00:00:00), always UTC, as the progress file stores them.
class MissionsCalendar {
public:
    MissionsCalendar() = delete;

    /// 0001-01-01T00:00:00: what an absent or unreadable date becomes.
    static constexpr int64_t MIN_TICKS = 0;

    /// Ticks of a UTC calendar time; no range check beyond the calendar's.
    [[nodiscard]] static int64_t FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    /// year * 365 + day of the year (1..366). The last day of a leap year and the next
    /// 1 January share a number: day counts and streaks treat them as one day.
    [[nodiscard]] static int64_t DayNumber(int64_t ticks);
    /// Week of the year, 1..54: week 1 runs from 1 January to the first Saturday, later weeks
    /// start on Sunday. The year is not part of the key.
    [[nodiscard]] static int64_t WeekKey(int64_t ticks);
    /// year * 12 + month (1..12).
    [[nodiscard]] static int64_t MonthKey(int64_t ticks);

    /// Reads an ISO-8601 date-time ("2026-01-05T10:00:00.0000000Z", "2026-01-05",
    /// "2026-01-05T12:00:00+02:00"). No zone or "Z" is taken as UTC; a numeric offset is
    /// converted to UTC. Anything unreadable gives MIN_TICKS.
    [[nodiscard]] static int64_t ParseDate(std::string_view text);
    /// The round-trip form "yyyy-MM-ddTHH:mm:ss.fffffffZ".
    [[nodiscard]] static std::string FormatDate(int64_t ticks);
};
