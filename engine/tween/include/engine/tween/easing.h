#pragma once
/// Easing curves for tweens: the fraction of the way covered at a fraction of the time.

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack };

/// The eased fraction at `t`, clamped to [0, 1] first. ease(e, 0) is 0 and ease(e, 1) is 1
/// exactly; OutBack overshoots past 1 on the way.
float ease(Ease curve, float t);

}  // namespace engine
