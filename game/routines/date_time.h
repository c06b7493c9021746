#pragma once
/// A calendar date-and-time as a count of 100-nanosecond ticks from 0001-01-01 00:00:00
/// (proleptic Gregorian, no time zone), a signed span of the same ticks, and formatting with
/// custom date-and-time patterns ("yyyy-MM-dd HH:mm:ss.fff", "mm:ss", quoted literals, "\x"
/// escapes) in the invariant culture. Values outside 0001-01-01 .. 9999-12-31 throw
/// std::out_of_range; a malformed pattern throws std::invalid_argument.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class TimeSpan {
  public:
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    static constexpr TimeSpan fromMilliseconds(std::int64_t ms) {
        return TimeSpan(ms * kTicksPerMillisecond);
    }
    static constexpr TimeSpan fromSeconds(std::int64_t s) { return TimeSpan(s * kTicksPerSecond); }

    constexpr std::int64_t ticks() const { return ticks_; }
    double totalSeconds() const { return double(ticks_) / double(kTicksPerSecond); }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

  private:
    std::int64_t ticks_ = 0;
};

class DateTime {
  public:
    /// 9999-12-31 23:59:59.9999999.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    /// 1970-01-01 00:00:00.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    /// 0001-01-01 00:00:00.
    constexpr DateTime() = default;
    explicit DateTime(std::int64_t ticks);
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0);

    std::int64_t ticks() const { return ticks_; }
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;
    /// 0 = Sunday .. 6 = Saturday.
    int dayOfWeek() const;

    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const { return *this + (-span); }
    TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    auto operator<=>(const DateTime&) const = default;

    /// Formats with a custom pattern, or a one-letter standard one ("d", "T", "s", ...), in
    /// the invariant culture. There is no time zone: "K" writes nothing and "z" writes +00.
    std::string toString(std::string_view format) const;

  private:
    std::int64_t ticks_ = 0;
};

}  // namespace game
