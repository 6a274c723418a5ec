/*
 * Converts UTC times to HTTP date text and back, independent of locale and time zone. Both
 * directions share the English name tables: DateString indexes them, TryParseDate searches them.
 * For years 1 to 9999, what DateString writes parses back to the same time.
 */
#include "online/BriskoHttp.h"

#include <array>
#include <cstdio>
#include <cstring>

using namespace std::chrono;

const HttpTime BriskoHttp::MinDate = sys_days{year{1} / 1 / 1};
// The last second with a four-digit year; a later one would exceed the 29 characters TryParseDate
// demands.
const HttpTime BriskoHttp::MaxDate = sys_days{year{9999} / 12 / 31} + hours{23} + minutes{59} + seconds{59};

namespace {
// Sunday comes first to match `c_encoding`, where Sunday is 0.
constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The caller must make sure that `at + n` lies within the text; TryParseDate does so by its length
// check.
bool Digits(const std::string& s, std::size_t at, std::size_t n, int& out)
{
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
        out = out * 10 + (s[i] - '0');
    }
    return true;
}
}  // namespace

std::string BriskoHttp::DateString(HttpTime date)
{
    // Floor, not truncation, keeps the time of day non-negative before 1970: one second before the
    // epoch becomes 31 Dec 1969, 23:59:59.
    const sys_days day = floor<days>(date);
    const year_month_day ymd{day};
    const hh_mm_ss hms{date - day};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %02u %s %04d %02ld:%02ld:%02ld GMT",
                  kDays[weekday{day}.c_encoding()], static_cast<unsigned>(ymd.day()),
                  kMonths[static_cast<unsigned>(ymd.month()) - 1], static_cast<int>(ymd.year()),
                  static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                  static_cast<long>(hms.seconds().count()));
    return buf;
}

bool BriskoHttp::TryParseDate(const std::string& text, HttpTime& date)
{
    // Set first, so every refusal below leaves MinDate behind.
    date = MinDate;
    // "Sun, 06 Nov 1994 08:49:37 GMT": exactly 29 characters.
    if (text.size() != 29 || text.compare(3, 2, ", ") != 0 || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.compare(25, 4, " GMT") != 0) {
        return false;
    }
    int wd = -1;
    for (int i = 0; i < 7; ++i) {
        if (text.compare(0, 3, kDays[i]) == 0) {
            wd = i;
        }
    }
    int mon = -1;
    for (int i = 0; i < 12; ++i) {
        if (text.compare(8, 3, kMonths[i]) == 0) {
            mon = i + 1;
        }
    }
    int d = 0, y = 0, h = 0, mi = 0, s = 0;
    if (wd < 0 || mon < 0 || !Digits(text, 5, 2, d) || !Digits(text, 12, 4, y) || !Digits(text, 17, 2, h) ||
        !Digits(text, 20, 2, mi) || !Digits(text, 23, 2, s) || h > 23 || mi > 59 || s > 59) {
        return false;
    }
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mon)}, day{static_cast<unsigned>(d)}};
    // Refuses days such as 31 Feb, and a weekday that contradicts the date: "Mon, 06 Nov 1994"
    // fails because that day was a Sunday.
    if (!ymd.ok() || y < 1 || weekday{sys_days{ymd}}.c_encoding() != static_cast<unsigned>(wd)) {
        return false;
    }
    date = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
    return true;
}
