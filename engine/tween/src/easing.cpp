/*
 * Computes an eased fraction with one polynomial per curve, settling both ends before the switch
 * so that rounding cannot touch them.
 */
#include "engine/tween/easing.h"

namespace engine {

float ease(Ease curve, float t) {
    // The negated test also sends NaN to 0.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1;
            float u = t - 1;
            // Halfway, u is -0.5 and the result is 1 - 0.338 + 0.425 = 1.087, already past the
            // target.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

}  // namespace engine
