/*
 * Exercises the plain, non-routine helpers of Utils and the DateTime and TimeSpan types they rest
 * on. Stamps are turned into dates and back, spans are formatted by laying them on a date that
 * starts at year one, and dictionaries are read and updated through the same two calls whatever
 * their key type. The tests lean on edges: the first and last calendar instants, negative values,
 * malformed patterns and missing keys. The debug drawing test differs in that it needs a live
 * engine, whose line sink it reads after each call.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <unordered_map>

#include "engine/routine/debug_lines.h"
#include "game/routines/utils.h"

using game::DateTime;
using game::TimeSpan;
using game::Utils;

namespace {

TEST(TimeStamps, WholeSecondStampsSurviveTheRoundTrip) {
    // The millisecond stamp carries an extra 123, so a conversion that drops the part below a
    // second fails here, while the whole-second check alone would still pass.
    for (std::int64_t s : {0LL, 1234567890LL, 1700000000LL, 1720000000LL, 2000000000LL}) {
        EXPECT_EQ(Utils::ToTimeStamp(Utils::TimeStampToDateTime(s)), s);
        EXPECT_EQ(
            Utils::ToTimeStampMilliseconds(Utils::TimeStampMillisecondsToDateTime(s * 1000 + 123)),
            s * 1000 + 123);
    }
    DateTime d = Utils::TimeStampToDateTime(1700000000);
    EXPECT_EQ(d, DateTime(2023, 11, 14, 22, 13, 20));
    // A negative stamp counts back from the epoch: one millisecond before 1970 is the last
    // millisecond of 1969, so the fields must borrow all the way up to the year.
    EXPECT_EQ(Utils::TimeStampMillisecondsToDateTime(-1), DateTime(1969, 12, 31, 23, 59, 59, 999));
}

// A millisecond is 10,000 ticks and a second 10,000,000. An offset of -15,000,000 ticks is -1.5 s
// and must give -1, where rounding down would give -2. The offsets of -9,999 and -10,000 sit on
// either side of the first whole negative millisecond.
TEST(TimeStamps, ConversionToAStampTruncatesTowardZero) {
    struct Case {
        std::int64_t offsetTicks;
        std::int64_t seconds, milliseconds;
    };
    const DateTime epoch(1970, 1, 1);
    for (Case c : {Case{-15'000'000, -1, -1500}, Case{15'000'000, 1, 1500}, Case{-9'999, 0, 0},
                   Case{-10'000, 0, -1}, Case{9'999'999, 0, 999}}) {
        DateTime dt = epoch + TimeSpan(c.offsetTicks);
        EXPECT_EQ(Utils::ToTimeStamp(dt), c.seconds) << c.offsetTicks;
        EXPECT_EQ(Utils::ToTimeStampMilliseconds(dt), c.milliseconds) << c.offsetTicks;
    }
}

// Each end of the calendar is tested with the last accepted second and the one just beyond it, so
// an off-by-one in either bound shows.
TEST(TimeStamps, StampsOutsideTheCalendarAreRefused) {
    EXPECT_NO_THROW(Utils::TimeStampToDateTime(253402300799));  // 9999-12-31 23:59:59
    EXPECT_THROW(Utils::TimeStampToDateTime(253402300800), std::out_of_range);
    EXPECT_NO_THROW(Utils::TimeStampToDateTime(-62135596800));  // 0001-01-01
    EXPECT_THROW(Utils::TimeStampToDateTime(-62135596801), std::out_of_range);
    // Scaling this value to ticks would overflow 64 bits, so the range has to be judged without
    // relying on the wrapped product.
    EXPECT_THROW(Utils::TimeStampMillisecondsToDateTime(std::numeric_limits<std::int64_t>::max()),
                 std::out_of_range);
}

struct FormatCase {
    std::int64_t ticks;
    const char* format;
    const char* expected;
};

// A zero span is midnight on 1 January of year 1, so day, month and weekday patterns give real
// text, and "dd" is one more than the number of whole days. A negative span has no such date and
// comes out as zero: -5 s gives "00:00", not "59:55".
TEST(ToFormattedString, SpansFormatAsADateFromYearOne) {
    // The tick constants keep the table readable: 3723 * s is 1 h 2 min 3 s, hence "01:02:03".
    constexpr std::int64_t s = TimeSpan::kTicksPerSecond;
    constexpr std::int64_t ms = TimeSpan::kTicksPerMillisecond;
    // A single letter is a standard format, so "s" gives a full sortable date and time, while "%m"
    // marks one letter as a custom pattern. "FFF" drops trailing zeros and, when nothing is left,
    // the dot before it too: 1.5 s gives "01.5" and 1 s gives "01".
    const FormatCase cases[] = {
        {90 * s, "mm:ss", "01:30"},
        {0, "mm:ss", "00:00"},
        {-5 * s, "mm:ss", "00:00"},
        {0, "yyyy-MM-dd HH:mm:ss.fff", "0001-01-01 00:00:00.000"},
        {3723 * s + 456 * ms, "HH:mm:ss.fff", "01:02:03.456"},
        {TimeSpan::kTicksPerDay + 3600 * s, "HH:mm", "01:00"},  // hours wrap at 24
        {TimeSpan::kTicksPerDay + 3600 * s, "dd HH", "02 01"},  // days run into the date
        {13 * 3600 * s, "hh tt", "01 PM"},
        {13 * 3600 * s, "h t", "1 P"},
        {0, "hh", "12"},
        {90 * s, "mm'm 'ss's'", "01m 30s"},
        {90 * s, "mm\"min\"", "01min"},
        {90 * s, "m\\:s", "1:30"},
        {90 * s, "%m", "1"},
        {16'000, "fff", "002"},  // 1.6 ms is added as 2 whole milliseconds
        {1500 * ms, "ss.FFF", "01.5"},
        {1 * s, "ss.FFF", "01"},
        {0, "dddd d MMMM yy", "Monday 1 January 01"},
        {0, "ddd MMM y", "Mon Jan 1"},
        {0, "T", "00:00:00"},
        {90 * s, "s", "0001-01-01T00:01:30"},
        {0, "", "01/01/0001 00:00:00"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(Utils::ToFormattedString(TimeSpan(c.ticks), c.format), c.expected)
            << c.ticks << " as \"" << c.format << "\"";
    }
}

// The patterns are an unclosed quote, an escape with nothing after it, a percent sign with no
// letter, a doubled percent sign, eight fraction digits where ticks resolve only seven, and an
// unknown single letter.
TEST(ToFormattedString, MalformedPatternsAreRefused) {
    for (const char* format : {"mm'ss", "mm\\", "%", "%%", "ffffffff", "Q"}) {
        EXPECT_THROW(Utils::ToFormattedString(TimeSpan::fromSeconds(5), format),
                     std::invalid_argument)
            << format;
    }
}

TEST(DateTime, CalendarFieldsAndValidation) {
    DateTime leap(2024, 2, 29, 13, 45, 30, 250);
    EXPECT_EQ(leap.year(), 2024);
    EXPECT_EQ(leap.month(), 2);
    EXPECT_EQ(leap.day(), 29);
    EXPECT_EQ(leap.hour(), 13);
    EXPECT_EQ(leap.minute(), 45);
    EXPECT_EQ(leap.second(), 30);
    EXPECT_EQ(leap.millisecond(), 250);
    EXPECT_EQ(leap.dayOfWeek(), 4);  // a Thursday
    EXPECT_EQ(leap.toString("s"), "2024-02-29T13:45:30");
    // The constructor stops at milliseconds, and the last one still holds 9,999 further ticks
    // before the calendar ends.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).ticks() + 9999, DateTime::kMaxTicks);
    EXPECT_EQ(DateTime(1970, 1, 1).ticks(), DateTime::kUnixEpochTicks);
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 24), std::out_of_range);
    // A single argument is a tick count, not a year, and it may not be negative.
    EXPECT_THROW(DateTime(-1), std::out_of_range);
    // The sum is checked as well as the constructor's argument: the largest date is valid by
    // itself, and one more tick throws.
    EXPECT_THROW(DateTime(DateTime::kMaxTicks) + TimeSpan(1), std::out_of_range);
}

TEST(Dictionaries, GetAndUpdateValueOnAnyKeysAndValues) {
    game::AnyDictionary dct;
    dct[std::string("coins")] = std::int64_t(10);
    dct[std::int64_t(1)] = std::string("one");
    EXPECT_EQ(Utils::Get(dct, std::string("hearts"), game::AnyValue(std::int64_t(7))),
              game::AnyValue(std::int64_t(7)));
    EXPECT_EQ(dct.size(), 2u) << "Get leaves the dictionary alone";
    // The entry was stored from a std::string and is compared with a value built from a literal,
    // so both must end up as the same kind of text. The empty braces are a null fallback.
    EXPECT_EQ(Utils::Get(dct, game::AnyValue(std::int64_t(1)), {}), game::AnyValue("one"));
    EXPECT_EQ(Utils::Get(dct, game::AnyValue(1.0), {}), game::AnyValue())
        << "a number and an integer are different keys";

    Utils::UpdateValue(dct, game::AnyValue("coins"), game::AnyValue(std::int64_t(25)));
    EXPECT_EQ(dct.size(), 2u) << "a present key is replaced, not added twice";
    EXPECT_EQ(dct.at(game::AnyValue("coins")), game::AnyValue(std::int64_t(25)));
    // True is a key of its own and does not match the integer 1 already present, so the size grows
    // to 3.
    Utils::UpdateValue(dct, game::AnyValue(true), game::AnyValue(2.5));
    EXPECT_EQ(dct.size(), 3u);

    // The same calls also work on an ordinary typed map, with literals converted to its key type.
    std::unordered_map<std::string, int> typed{{"a", 1}};
    Utils::UpdateValue(typed, "a", 2);
    Utils::UpdateValue(typed, "b", 3);
    EXPECT_EQ(typed, (std::unordered_map<std::string, int>{{"a", 2}, {"b", 3}}));
    EXPECT_EQ(Utils::Get(typed, "c", -1), -1);
}

// Absent options stand for arguments the caller left out; the expected fields hold what both lines
// must then carry.
struct CrossCase {
    const char* name;
    std::optional<engine::Color> color;
    std::optional<float> duration;
    engine::Color expectedColor;
    float expectedDuration;
};

// The cross is centred on the point and reaches half a unit each way by default: (2, 3) gives
// corners at x 1.5 and 2.5 and y 2.5 and 3.5, with z at 0. The first line falls from left to
// right, the second from right to left.
TEST(DebugDrawX, DrawsTwoLinesCrossingAtThePoint) {
    engine::Engine engine(1);
    auto& sink = engine.system<engine::DebugLines>();
    const engine::Color red{1, 0, 0, 1};
    const CrossCase cases[] = {
        {"default", std::nullopt, std::nullopt, engine::DebugLines::kDefaultColor,
         engine::DebugLines::kDefaultDuration},
        {"duration without colour is ignored", std::nullopt, 3.0f,
         engine::DebugLines::kDefaultColor, engine::DebugLines::kDefaultDuration},
        {"colour and duration", red, 3.0f, red, 3.0f},
        {"colour alone", red, std::nullopt, red, engine::DebugLines::kDefaultDuration},
    };
    for (const CrossCase& c : cases) {
        // The sink gathers lines from call to call, so without this the second case would find
        // four.
        sink.clear();
        Utils::DebugDrawX({2, 3}, c.color, c.duration);
        // An assertion that stops the test, because the next lines index both entries.
        ASSERT_EQ(sink.lines().size(), 2u) << c.name;
        const auto& a = sink.lines()[0];
        const auto& b = sink.lines()[1];
        EXPECT_EQ(a.from, (engine::Vec3{1.5f, 3.5f, 0})) << c.name;
        EXPECT_EQ(a.to, (engine::Vec3{2.5f, 2.5f, 0})) << c.name;
        EXPECT_EQ(b.from, (engine::Vec3{2.5f, 3.5f, 0})) << c.name;
        EXPECT_EQ(b.to, (engine::Vec3{1.5f, 2.5f, 0})) << c.name;
        for (const auto* l : {&a, &b}) {
            EXPECT_EQ(l->color, c.expectedColor) << c.name;
            EXPECT_EQ(l->duration, c.expectedDuration) << c.name;
        }
    }
    sink.clear();
    // The last argument is the reach from the centre, not the full width: 2 puts the corners at -2
    // and 2.
    Utils::DebugDrawX({0, 0}, std::nullopt, std::nullopt, 2);
    EXPECT_EQ(sink.lines()[0].from, (engine::Vec3{-2, 2, 0}));
    EXPECT_EQ(sink.lines()[1].to, (engine::Vec3{-2, -2, 0}));
}

}  // namespace
