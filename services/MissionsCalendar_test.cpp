/*
 * Checks the period keys on dates around week and year ends, and that `FormatDate` and `ParseDate`
 * undo each other while malformed texts give MIN_TICKS.
 */
#include "services/MissionsCalendar.h"

#include <gtest/gtest.h>

namespace {

TEST(MissionsCalendar, PeriodKeys)
{
    struct Case {
        int y, m, d;
        int64_t day, week, month;
    };
    const Case cases[] = {
        {2026, 1, 1, 2026 * 365 + 1, 1, 2026 * 12 + 1},    // a Thursday: week 1 runs to Saturday 3rd
        {2026, 1, 3, 2026 * 365 + 3, 1, 2026 * 12 + 1},
        {2026, 1, 4, 2026 * 365 + 4, 2, 2026 * 12 + 1},    // first Sunday
        {2024, 12, 31, 2025 * 365 + 1, 53, 2024 * 12 + 12}, // leap year's 366th day
        {2022, 12, 31, 2022 * 365 + 365, 53, 2022 * 12 + 12},
        {2028, 12, 31, 2028 * 365 + 366, 54, 2028 * 12 + 12}, // the only kind of year with week 54
    };
    for (const auto& c : cases) {
        // One in the afternoon rather than midnight, so the keys must also ignore the time of day.
        const int64_t ticks = MissionsCalendar::FromUtc(c.y, c.m, c.d, 13);
        SCOPED_TRACE(MissionsCalendar::FormatDate(ticks));
        EXPECT_EQ(MissionsCalendar::DayNumber(ticks), c.day);
        EXPECT_EQ(MissionsCalendar::WeekKey(ticks), c.week);
        EXPECT_EQ(MissionsCalendar::MonthKey(ticks), c.month);
    }
}

TEST(MissionsCalendar, DatesReadAndWriteTheRoundTripForm)
{
    // The added ticks are the fraction .1234567; seven different digits would show a lost or
    // misplaced one.
    const int64_t t = MissionsCalendar::FromUtc(2026, 3, 2, 9, 30, 5) + 1234567;
    EXPECT_EQ(MissionsCalendar::FormatDate(t), "2026-03-02T09:30:05.1234567Z");
    EXPECT_EQ(MissionsCalendar::ParseDate("2026-03-02T09:30:05.1234567Z"), t);
    EXPECT_EQ(MissionsCalendar::ParseDate("0001-01-01T00:00:00.0000000Z"), 0);
    EXPECT_EQ(MissionsCalendar::ParseDate("2026-03-02T10:30:05.1234567+01:00"), t);
    // The filled texts break one rule each: a day that does not exist, hour 25, trailing text,
    // wrong field order, a dot without digits, and year 0.
    for (const char* bad : {"", "2026-02-30", "2026-03-02T25:00:00Z", "2026-03-02T09:30:05Zjunk", "02/03/2026",
                            "2026-03-02T09:30:05.Z", "0000-01-01"}) {
        EXPECT_EQ(MissionsCalendar::ParseDate(bad), MissionsCalendar::MIN_TICKS) << bad;
    }
}

} // namespace
