/*
 * Geometry helpers for the UI: the overlap of two rectangles and the fractional position of a text
 * anchor.
 */
#include "engine/ui/ui_types.h"

#include <algorithm>

namespace engine {

ScreenRect ScreenRect::intersect(const ScreenRect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    // Rects that do not meet get size 0, never negative: x 0..10 against 20..30 gives 10 - 20,
    // clamped to 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vec2 anchorFractions(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    // Relies on the enum running row by row in threes: 5 is column 2, row 1, giving {1, 0.5}.
    const int column = i % 3, row = i / 3;
    return {static_cast<float>(column) * 0.5f, static_cast<float>(row) * 0.5f};
}

}  // namespace engine
