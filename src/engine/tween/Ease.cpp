/*
 * Maps a linear fraction to an eased one with a closed formula per curve.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

float evaluateEase(Ease ease, float t) {
    constexpr float halfPi = 1.5707963267948966f;
    // Input outside the range is clamped, so the curves below see only fractions between the ends.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * halfPi);
        case Ease::OutSine: return std::sin(t * halfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(2 * halfPi * t) - 1);
        case Ease::InQuad: return t * t;
        // Two mirrored halves meeting at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case Ease::Unset:
        case Ease::OutQuad:
        default: return t * (2 - t);
    }
}

}  // namespace engine
