/*
 * Converts between tick counts, calendar fields and text. Dates pass through a day count: the
 * constructor checks its fields, gets the days since 1970 and shifts them to days since year 1,
 * and civil() goes the opposite way. The clock getters need only a division and a remainder. The
 * constructors and operator+ keep ticks_ within 0..kMaxTicks, and the getters rely on that, since
 * they divide as if ticks were never negative. toString first expands a one-letter format, then
 * walks the pattern, with field() appending the formatted parts.
 */
#include "game/routines/date_time.h"

#include <array>
#include <stdexcept>

namespace game {
namespace {

// The epoch falls on a day boundary, so the division is exact: 719162 days.
constexpr std::int64_t kDaysTo1970 = DateTime::kUnixEpochTicks / TimeSpan::kTicksPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its very end; January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // Shifting a negative y makes the truncating division round down: y = -1 gives -400 / 400 =
    // -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day of the March-based year, from 0: March 1 gives 2 / 5 + 0 = 0, and January 1, with m + 9
    // = 10, gives 1532 / 5 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 the days from 0000-03-01 to
    // 1970-01-01.
    return era * 146097 + std::int64_t(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // The leap days are taken out before dividing by 365. Day 1460 is the February 29 that closes
    // the fourth year: 1460 - 1 = 1459 gives year 3, where a plain 1460 / 365 would give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March = 0, so 10 and 11 are January and February; the m <= 2 below moves those
    // two back into the next calendar year.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {int(std::int64_t(yoe) + era * 400 + (m <= 2)), int(m), int(d)};
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m has to be 1..12 already, as it is used as an index.
    return m == 2 && isLeap(y) ? 29 : days[std::size_t(m - 1)];
}

void requireRange(const char* field, int value, int lo, int hi) {
    if (value < lo || value > hi) {
        throw std::out_of_range(std::string("DateTime: ") + field + " " + std::to_string(value) +
                                " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    }
}

Civil civil(std::int64_t ticks) {
    // Tick 0 becomes day -719162, which is 0001-01-01 on the 1970-based scale.
    return civilFromDays(ticks / TimeSpan::kTicksPerDay - kDaysTo1970);
}

constexpr std::array<const char*, 12> kMonthNames{"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

void digits(std::string& out, std::int64_t value, int width) {
    std::string s = std::to_string(value);
    // Pads but does not cut: 2024 at width 3 stays 2024.
    if (int(s.size()) < width) out.append(std::size_t(width) - s.size(), '0');
    out += s;
}

std::string_view standardPattern(char c) {
    switch (c) {
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 'm':
        case 'M':
            return "MMMM dd";
        case 'o':
        case 'O':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'r':
        case 'R':
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'y':
        case 'Y':
            return "yyyy MMMM";
        default:
            // An empty result marks an unknown letter, which toString turns into an exception.
            return {};
    }
}

[[noreturn]] void badPattern(std::string_view format, const std::string& why) {
    throw std::invalid_argument("date and time pattern \"" + std::string(format) + "\": " + why);
}

}  // namespace

DateTime::DateTime(std::int64_t ticks) : ticks_(ticks) {
    if (ticks < 0 || ticks > kMaxTicks) {
        throw std::out_of_range("DateTime: " + std::to_string(ticks) +
                                " ticks is outside 0001-01-01 .. 9999-12-31");
    }
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   int millisecond) {
    requireRange("year", year, 1, 9999);
    requireRange("month", month, 1, 12);
    // Comes after the year and month checks because daysInMonth depends on both: February 29
    // passes for 2024 and throws for 2023.
    requireRange("day", day, 1, daysInMonth(year, month));
    requireRange("hour", hour, 0, 23);
    requireRange("minute", minute, 0, 59);
    requireRange("second", second, 0, 59);
    requireRange("millisecond", millisecond, 0, 999);
    const std::int64_t days = daysFromCivil(year, unsigned(month), unsigned(day)) + kDaysTo1970;
    ticks_ = days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
             minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
             millisecond * TimeSpan::kTicksPerMillisecond;
}

int DateTime::year() const {
    return civil(ticks_).year;
}
int DateTime::month() const {
    return civil(ticks_).month;
}
int DateTime::day() const {
    return civil(ticks_).day;
}
int DateTime::hour() const {
    return int(ticks_ / TimeSpan::kTicksPerHour % 24);
}
int DateTime::minute() const {
    return int(ticks_ / TimeSpan::kTicksPerMinute % 60);
}
int DateTime::second() const {
    return int(ticks_ / TimeSpan::kTicksPerSecond % 60);
}
int DateTime::millisecond() const {
    return int(ticks_ / TimeSpan::kTicksPerMillisecond % 1000);
}
int DateTime::dayOfWeek() const {
    // Day 0, 0001-01-01, is a Monday, hence the + 1. For 1970-01-01, 719163 % 7 = 4, a Thursday.
    return int((ticks_ / TimeSpan::kTicksPerDay + 1) % 7);
}

DateTime DateTime::operator+(TimeSpan span) const {
    const std::int64_t s = span.ticks();
    // The limits are compared before adding, so a large positive span is refused before the sum
    // could overflow.
    if ((s > 0 && ticks_ > kMaxTicks - s) || (s < 0 && ticks_ < -s)) {
        throw std::out_of_range("DateTime: adding " + std::to_string(s) +
                                " ticks leaves 0001-01-01 .. 9999-12-31");
    }
    return DateTime(ticks_ + s);
}

std::string DateTime::toString(std::string_view format) const {
    if (format.empty()) format = "G";
    // A lone letter names a standard pattern, so "d" writes the whole date; "%d" writes just the
    // day.
    if (format.size() == 1) {
        std::string_view expanded = standardPattern(format[0]);
        if (expanded.empty()) badPattern(format, "not a standard format letter");
        format = expanded;
    }
    const Civil c = civil(ticks_);
    const int h = hour();
    std::string out;
    std::size_t i = 0;
    const std::size_t n = format.size();
    auto runLength = [&](char ch) {
        std::size_t j = i;
        while (j < n && format[j] == ch) ++j;
        return int(j - i);
    };
    // Formats the specifier `ch` repeated `len` times.
    auto field = [&](char ch, int len) -> bool {
        switch (ch) {
            case 'y':
                digits(out, len <= 2 ? c.year % 100 : c.year, len);
                return true;
            case 'M':
                if (len <= 2) {
                    digits(out, c.month, len);
                } else {
                    std::string name = kMonthNames[std::size_t(c.month - 1)];
                    out += len == 3 ? name.substr(0, 3) : name;
                }
                return true;
            case 'd':
                if (len <= 2) {
                    digits(out, c.day, len);
                } else {
                    std::string name = kDayNames[std::size_t(dayOfWeek())];
                    out += len == 3 ? name.substr(0, 3) : name;
                }
                return true;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 as 1.
                digits(out, h % 12 == 0 ? 12 : h % 12, len > 2 ? 2 : len);
                return true;
            case 'H':
                digits(out, h, len > 2 ? 2 : len);
                return true;
            case 'm':
                digits(out, minute(), len > 2 ? 2 : len);
                return true;
            case 's':
                digits(out, second(), len > 2 ? 2 : len);
                return true;
            case 'f':
            case 'F': {
                if (len > 7) badPattern(format, "more than seven fraction digits");
                std::int64_t fraction = ticks_ % TimeSpan::kTicksPerSecond;
                // A second has seven tick digits; this keeps the first len of them and cuts the
                // rest without rounding, so 1239999 under "fff" gives 123.
                for (int k = len; k < 7; ++k) fraction /= 10;
                std::string text;
                digits(text, fraction, len);
                if (ch == 'F') {
                    while (!text.empty() && text.back() == '0') text.pop_back();
                    // With no digits left, the point before them goes too: "ss.FFF" at exactly 5
                    // seconds writes "05".
                    if (text.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += text;
                return true;
            }
            case 't':
                out += len == 1 ? (h < 12 ? "A" : "P") : (h < 12 ? "AM" : "PM");
                return true;
            case 'g':
                out += "A.D.";
                return true;
            case 'z':
                out += len == 1 ? "+0" : (len == 2 ? "+00" : "+00:00");
                return true;
            case 'K':
                // Returning true without output consumes the letter; false would have it copied as
                // a literal.
                return true;
            default:
                return false;
        }
    };
    while (i < n) {
        const char ch = format[i];
        if (ch == '\'' || ch == '"') {
            std::size_t j = i + 1;
            for (; j < n && format[j] != ch; ++j) {
                if (format[j] == '\\') {
                    // A backslash as the last character leaves j at n, which is reported below as
                    // an unclosed quote.
                    if (++j == n) break;
                }
                out += format[j];
            }
            if (j >= n) badPattern(format, "a quoted text is not closed");
            i = j + 1;
        } else if (ch == '\\') {
            if (i + 1 >= n) badPattern(format, "a backslash ends the pattern");
            out += format[i + 1];
            i += 2;
        } else if (ch == '%') {
            // '%' makes the next letter a specifier of length 1, whatever follows it, or copies it
            // if it is not a specifier.
            if (i + 1 >= n || format[i + 1] == '%') badPattern(format, "'%' needs one specifier");
            if (!field(format[i + 1], 1)) out += format[i + 1];
            i += 2;
        } else {
            const int len = runLength(ch);
            if (field(ch, len)) {
                i += std::size_t(len);
            } else {
                out += ch;  // ':' and '/' are the invariant separators themselves
                ++i;
            }
        }
    }
    return out;
}

}  // namespace game
