/*
 * Queues lines stamped with the game clock and prunes them over two phases: Render marks them,
 * EndOfFrame erases.
 */
#include "engine/routine/debug_lines.h"

#include <algorithm>

namespace engine {

void DebugLines::drawLine(Vec3 from, Vec3 to, Color color, float duration) {
    lines_.push_back({from, to, color, duration, engine_.clock().time(), false});
}

void DebugLines::onPhase(FramePhase phase) {
    if (phase == FramePhase::Render) {
        for (auto& l : lines_) l.rendered = true;
    } else if (phase == FramePhase::EndOfFrame) {
        const float now = engine_.clock().time();
        std::erase_if(lines_, [now](const DebugLine& l) {
            // Negated so that a NaN duration, which fails the comparison, also expires.
            return l.rendered && !(now - l.drawnAt < l.duration);
        });
    }
}

}  // namespace engine
