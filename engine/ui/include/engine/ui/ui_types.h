#pragma once
/// Small value types shared by the UI controls: screen rectangles, margins, alignment and the
/// listener lists that buttons, sliders and dropdowns raise.

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/guard.h"
#include "engine/core/math.h"

namespace engine {

/// A rectangle: (x, y) is the bottom-left corner; screen rects are in pixels, origin
/// bottom-left, y up.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const ScreenRect&) const = default;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    /// The overlap of two rects (zero-sized when they do not meet).
    ScreenRect intersect(const ScreenRect& o) const;
};

/// Inner margins of a layout group, in canvas units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr bool operator==(const RectOffset&) const = default;
};

/// Where children (or text) sit inside a larger rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Horizontal fraction (0 left, 0.5 centre, 1 right) and vertical fraction from the top (0 top,
/// 1 bottom) of an anchor.
Vec2 anchorFractions(TextAnchor anchor);

/// Listeners of a control event, called in the order they were added. An exception from one is
/// logged and the others still run. Listeners added while the event runs wait for the next one.
template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;
    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    void invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& l : copy) guarded("UI event listener", [&] { l(args...); });
    }

  private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
