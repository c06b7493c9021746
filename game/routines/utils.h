#pragma once
/// Static helpers of the game: routines that move, rotate or scale transforms over time, that
/// run a callback later or spread one over a duration, plus time-stamp conversions, time-span
/// formatting, dictionary helpers and a debug cross.
///
/// Every routine comes back not started; start it on a behaviour with engine::startRoutine
/// (its first step runs inside that call) and stop it there. Routines hold references to the
/// transforms they animate, never ownership; one whose object is destroyed ends with a missing
/// object error at its next step. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/routine/routine.h"
#include "game/routines/date_time.h"

namespace game {

/// A key or value of an untyped dictionary: nothing, a flag, an integer, a number or a text.
using AnyValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
using AnyDictionary = std::map<AnyValue, AnyValue>;

class Utils {
  public:
    Utils() = delete;

    using Action = std::function<void()>;
    using Routine = std::unique_ptr<engine::Routine>;

    // Motion over game time, stepping at the end of each frame. The first step writes the start
    // value; the last writes exactly the target and then calls `onEnd`. With `smooth` the
    // fraction is the square root of the time fraction (fast first, slow at the end).

    /// World positions of `items` to `targets` (at least as many as `items`; the first step
    /// throws std::out_of_range otherwise). Both lists are copied.
    static Routine MoveItems(std::vector<engine::Transform*> items,
                             std::vector<engine::Vec3> targets, float duration, Action onEnd = {},
                             bool smooth = false);
    static Routine MoveItem(engine::Transform& item, engine::Vec3 target, float duration,
                            Action onEnd = {}, bool smooth = false);
    static Routine MoveAndRotateItem(engine::Transform& item, engine::Vec3 target,
                                     engine::Quat targetRotation, float duration, Action onEnd = {},
                                     bool smooth = false);
    static Routine RotateItem(engine::Transform& item, engine::Quat targetRotation, float duration,
                              Action onEnd = {}, bool smooth = false);
    /// Local scale.
    static Routine ScaleItem(engine::Transform& item, engine::Vec3 targetScale, float duration,
                             Action onEnd = {}, bool smooth = false);

    // Scheduling. Required callbacks throw std::invalid_argument here when empty.

    /// Calls `action` after `delay` seconds of unscaled time.
    static Routine DoDelayed(float delay, Action action);
    /// Calls `onChange` with the linear fraction elapsed / duration (always below 1) at the
    /// start and at the end of every frame, then `onEnd` once the game-clock duration has
    /// passed (at once when it is 0 or less). `smooth` is accepted and changes nothing.
    static Routine DoOverTime(float duration, std::function<void(float)> onChange,
                              Action onEnd = {}, bool smooth = false);
    /// DoOverTime on the unscaled clock.
    static Routine DoOverUnscaledTime(float duration, std::function<void(float)> onChange,
                                      Action onEnd = {}, bool smooth = false);
    /// Finishes once `duration` unscaled seconds have passed, checking once a frame.
    static Routine WaitForSecondsUnscaled(float duration);
    /// Tests `condition` at the start and then once a frame; calls `action` when it holds.
    static Routine DoAfterCondition(Action action, std::function<bool()> condition);
    /// Calls `action` at the end of the frame in which the routine was started.
    static Routine DoNextFrame(Action action);
    /// Calls `action` after `frameCount` end-of-frame waits (at once for 0 or less).
    static Routine DoAfterFrames(Action action, std::int32_t frameCount);
    /// Staggers routines started together: the n-th one waiting waits `delay` x n seconds of
    /// game time, then calls `action`, and the one that finds none left waiting calls
    /// `endSplit`. A stopped one never gives back its place in the count.
    static Routine SpliteCards(float delay, Action action = {}, Action endSplit = {});
    /// How many SpliteCards routines are waiting now, process-wide.
    static std::int32_t waitingForDoActionCount() { return countOfWaitingForDoAction; }

    // Time stamps: seconds or milliseconds since 1970-01-01 00:00:00, no time zone applied.
    // Conversions to stamps truncate toward zero.
    static DateTime TimeStampToDateTime(std::int64_t sec);
    static DateTime TimeStampMillisecondsToDateTime(std::int64_t ms);
    static std::int64_t ToTimeStamp(DateTime dt);
    static std::int64_t ToTimeStampMilliseconds(DateTime dt);
    /// Formats the span (rounded to whole milliseconds) as a date-time from 0001-01-01 with a
    /// custom pattern: "mm:ss" shows 90 s as "01:30". Zero or negative spans format the zero
    /// date; days run into the date part, so hours wrap at 24.
    static std::string ToFormattedString(TimeSpan ts, std::string_view format);

    /// Replaces the value under `key`, or adds the pair.
    template <class Map, class Key, class Value>
    static void UpdateValue(Map& dct, const Key& key, Value&& val) {
        if (auto it = dct.find(key); it != dct.end()) {
            it->second = std::forward<Value>(val);
        } else {
            dct.emplace(key, std::forward<Value>(val));
        }
    }
    /// The value under `key`, or `defaultValue`; the dictionary is not changed.
    template <class Map, class Key>
    static typename Map::mapped_type Get(const Map& dct, const Key& key,
                                         typename Map::mapped_type defaultValue) {
        auto it = dct.find(key);
        return it != dct.end() ? it->second : defaultValue;
    }

    /// A debug cross of two lines in the plane z = 0 around `point`, `len` to each side.
    /// Without a colour the default line colour and duration are used (`duration` ignored).
    static void DebugDrawX(engine::Vec2 point, std::optional<engine::Color> color = std::nullopt,
                           std::optional<float> duration = std::nullopt, float len = 0.5f);

  private:
    friend class SpliteCardsRoutine;
    /// Shared by every SpliteCards routine of the process; never reset.
    static inline std::int32_t countOfWaitingForDoAction = 0;
};

}  // namespace game
