#pragma once
// The per-frame walk over a canvas: positions, size fitters and layout groups, the hit list and
// (when asked) the draw list.

#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/event_system.h"

namespace engine {
class Canvas;
namespace ui_detail {

void layoutCanvas(Canvas& canvas, EventSystem& system, std::vector<UiHitEntry>& hits,
                  ui::DrawList* draw);

}  // namespace ui_detail
}  // namespace engine
