// The plain helpers of Utils: time stamps, span formatting, the debug cross.

#include "game/routines/utils.h"

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/routine/debug_lines.h"

namespace game {
namespace {

// Shared by both stamp-to-date conversions. The limits come from dividing the tick range by the
// unit, so `count` is checked before it is multiplied and the product below cannot overflow.
// `what` only labels the exception text.
DateTime fromEpoch(std::int64_t count, std::int64_t ticksPerUnit, const char* what) {
    const std::int64_t lowest = -DateTime::kUnixEpochTicks / ticksPerUnit;
    const std::int64_t highest = (DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / ticksPerUnit;
    if (count < lowest || count > highest) {
        throw std::out_of_range(std::string(what) + ": " + std::to_string(count) +
                                " is outside 0001-01-01 .. 9999-12-31");
    }
    return DateTime(DateTime::kUnixEpochTicks + count * ticksPerUnit);
}

}  // namespace

DateTime Utils::TimeStampToDateTime(std::int64_t sec) {
    return fromEpoch(sec, TimeSpan::kTicksPerSecond, "TimeStampToDateTime");
}

DateTime Utils::TimeStampMillisecondsToDateTime(std::int64_t ms) {
    return fromEpoch(ms, TimeSpan::kTicksPerMillisecond, "TimeStampMillisecondsToDateTime");
}

// Integer division truncates toward zero, as the conversion of the seconds count does.
std::int64_t Utils::ToTimeStamp(DateTime dt) {
    // A moment half a second before 1970 therefore gives 0, not -1, and one 1.5 seconds before
    // gives -1.
    return (dt.ticks() - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
}

std::int64_t Utils::ToTimeStampMilliseconds(DateTime dt) {
    return (dt.ticks() - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerMillisecond;
}

std::string Utils::ToFormattedString(TimeSpan ts, std::string_view format) {
    // Stays at the default date for spans of zero or less, so a negative span never reaches the
    // addition. A positive span under half a millisecond rounds to 0 and prints the same.
    DateTime dt;
    if (ts.ticks() > 0) {
        // Added as whole milliseconds, rounded half up.
        const std::int64_t ms =
            (ts.ticks() + TimeSpan::kTicksPerMillisecond / 2) / TimeSpan::kTicksPerMillisecond;
        dt = dt + TimeSpan::fromMilliseconds(ms);
    }
    return dt.toString(format);
}

void Utils::DebugDrawX(engine::Vec2 point, std::optional<engine::Color> color,
                       std::optional<float> duration, float len) {
    // Without a running engine the call does nothing. This test must precede Engine::current().
    if (!engine::Engine::hasCurrent()) return;
    engine::DebugLines& lines = engine::Engine::current().system<engine::DebugLines>();
    engine::Color c = engine::DebugLines::kDefaultColor;
    float d = engine::DebugLines::kDefaultDuration;
    if (color) {
        c = *color;
        if (duration) d = *duration;
    }
    const float x = point.x, y = point.y;
    // For point (2, 3) and len 0.5 this runs from (1.5, 3.5) to (2.5, 2.5), and the next from
    // (2.5, 3.5) to (1.5, 2.5).
    lines.drawLine({x - len, y + len, 0}, {x + len, y - len, 0}, c, d);
    lines.drawLine({x + len, y + len, 0}, {x - len, y - len, 0}, c, d);
}

}  // namespace game
