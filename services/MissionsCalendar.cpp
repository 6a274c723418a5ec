/*
 * Converts between tick counts and calendar dates with the `std::chrono` calendar, keeping no
 * state. Both directions count days from `kEpoch`: `ToCivil` splits ticks into a date and a time
 * of day for the period keys and `FormatDate`, while `FromUtc` and `ParseDate` multiply days back
 * into ticks. `ParseDate` moves one cursor from left to right through `ReadDigits` and `Expect`,
 * and any step that fails ends in MIN_TICKS.
 */
#include "services/MissionsCalendar.h"

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days{year{1} / January / 1};

struct Civil {
    year_month_day date;
    int64_t tickOfDay;
};

// Needs ticks of 0 or more, because division truncates toward zero and a negative count would
// leave a negative `tickOfDay`. One and a half days give 2 January of year 1 and half of PER_DAY.
Civil ToCivil(int64_t ticks)
{
    const int64_t days = ticks / Ticks::PER_DAY;
    return {year_month_day{kEpoch + std::chrono::days{days}}, ticks % Ticks::PER_DAY};
}

int DayOfYear(const year_month_day& date)
{
    return static_cast<int>((sys_days{date} - sys_days{date.year() / January / 1}).count()) + 1;
}

// Reads exactly `width` decimal digits at `pos`; false when they are not all digits.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t width, int& value)
{
    // Checked before any character is read, so the loop cannot run past the end. `pos` and `value`
    // change only on success.
    if (pos + width > text.size()) {
        return false;
    }
    int result = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') {
            return false;
        }
        result = result * 10 + (c - '0');
    }
    pos += width;
    value = result;
    return true;
}

// Leaves `pos` alone on a mismatch, so it serves both for required characters and for testing
// optional ones.
bool Expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

int64_t MissionsCalendar::FromUtc(int y, int m, int d, int hour, int minute, int second)
{
    // A day past the month's end rolls over instead of failing: 30 February 2026 becomes 2 March.
    const sys_days day{year{y} / month{static_cast<unsigned>(m)} / d};
    return (day - kEpoch).count() * Ticks::PER_DAY + (int64_t{hour} * 3600 + minute * 60 + second) * Ticks::PER_SECOND;
}

int64_t MissionsCalendar::DayNumber(int64_t ticks)
{
    const auto civil = ToCivil(ticks);
    // 31 December 2024 gives 2024 * 365 + 366 = 739126, and 1 January 2025 gives 2025 * 365 + 1,
    // the same number.
    return int64_t{static_cast<int>(civil.date.year())} * 365 + DayOfYear(civil.date);
}

int64_t MissionsCalendar::WeekKey(int64_t ticks)
{
    const auto civil = ToCivil(ticks);
    // In 2026 it is a Thursday (4): 3 January gives (3 - 1 + 4) / 7 + 1 = 1, and Sunday the 4th
    // gives 7 / 7 + 1 = 2.
    const weekday firstDay{sys_days{civil.date.year() / January / 1}};
    // Sunday is 0, so 1 January's weekday is how many days week 1 lacks.
    return (DayOfYear(civil.date) - 1 + static_cast<int>(firstDay.c_encoding())) / 7 + 1;
}

int64_t MissionsCalendar::MonthKey(int64_t ticks)
{
    const auto civil = ToCivil(ticks);
    // Runs on across the new year: December 2026 is 24324 and January 2027 is 24325.
    return int64_t{static_cast<int>(civil.date.year())} * 12 + static_cast<unsigned>(civil.date.month());
}

int64_t MissionsCalendar::ParseDate(std::string_view text)
{
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadDigits(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, mo) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, d)) {
        return MIN_TICKS;
    }
    const year_month_day date{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}};
    // `ok()` refuses days such as 30 February but accepts year 0 and below, which lie before the
    // epoch and need their own test.
    if (y < 1 || !date.ok()) {
        return MIN_TICKS;
    }
    int64_t fraction = 0;
    // Without a time part the hour, minute and second stay 0, which means midnight. Seconds and
    // fraction may also be left out.
    if (Expect(text, pos, 'T')) {
        if (!ReadDigits(text, pos, 2, h) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, mi)) {
            return MIN_TICKS;
        }
        if (Expect(text, pos, ':')) {
            if (!ReadDigits(text, pos, 2, s)) {
                return MIN_TICKS;
            }
            if (Expect(text, pos, '.')) {
                int digits = 0;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                    // A tick is the seventh decimal of a second, so further digits are read past
                    // but dropped without rounding.
                    if (digits < 7) {
                        fraction = fraction * 10 + (text[pos] - '0');
                        ++digits;
                    }
                    ++pos;
                }
                if (digits == 0) {
                    return MIN_TICKS;
                }
                // Pads short fractions to whole ticks: ".5" is read as 5 and becomes 5000000, half
                // a second.
                for (; digits < 7; ++digits) {
                    fraction *= 10;
                }
            }
        }
        if (h > 23 || mi > 59 || s > 59) {
            return MIN_TICKS;
        }
    }
    int64_t offsetTicks = 0;
    const bool zulu = Expect(text, pos, 'Z');
    if (!zulu && pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int oh = 0, om = 0;
        if (!ReadDigits(text, pos, 2, oh)) {
            return MIN_TICKS;
        }
        // The result is ignored on purpose, which makes the colon optional: "+0200" reads like
        // "+02:00".
        Expect(text, pos, ':');
        if (!ReadDigits(text, pos, 2, om) || oh > 14 || om > 59) {
            return MIN_TICKS;
        }
        offsetTicks = sign * (int64_t{oh} * 3600 + om * 60) * Ticks::PER_SECOND;
    }
    // Leftover text makes the whole date unreadable, including an offset that follows a "Z".
    if (pos != text.size()) {
        return MIN_TICKS;
    }
    const int64_t local = (sys_days{date} - kEpoch).count() * Ticks::PER_DAY +
                          (int64_t{h} * 3600 + mi * 60 + s) * Ticks::PER_SECOND + fraction;
    // Local time is UTC plus the offset, so 12:00 at +02:00 becomes 10:00. This can push an early
    // date below tick 0, hence the range test on the result and not on `local`.
    const int64_t utc = local - offsetTicks;
    return Ticks::IsValid(utc) ? utc : MIN_TICKS;
}

std::string MissionsCalendar::FormatDate(int64_t ticks)
{
    if (!Ticks::IsValid(ticks)) {
        ticks = MIN_TICKS;
    }
    const auto civil = ToCivil(ticks);
    const int64_t seconds = civil.tickOfDay / Ticks::PER_SECOND;
    char buffer[40];
    // Four-digit years give 28 characters plus the terminator, well within the buffer. The
    // fraction is padded to seven digits so that `ParseDate` reads back the same ticks.
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%07lldZ",
                  static_cast<int>(civil.date.year()), static_cast<unsigned>(civil.date.month()),
                  static_cast<unsigned>(civil.date.day()), static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
                  static_cast<long long>(civil.tickOfDay % Ticks::PER_SECOND));
    return buffer;
}
