#pragma once
// Easing curves of the tween library. The numbers are the tween library's own, which the
// scripts pass as integers; Unset means the default, OutQuad.
#include <cstdint>

namespace engine {

enum class Ease : int32_t {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
};

constexpr Ease defaultEase = Ease::OutQuad;

// The eased fraction for a linear fraction t in [0, 1]; 0 and 1 map to themselves.
// Unknown values ease like the default.
float evaluateEase(Ease ease, float t);

}  // namespace engine
