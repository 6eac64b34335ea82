/*
 * Holds a plain colour value with componentwise blending and exact comparison.
 */
#pragma once
// An RGBA colour with float channels, 0..1 for displayable values.
#include <glm/glm.hpp>

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    Color() = default;
    Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    // Alpha is blended like the other channels. t is clamped, so 3 acts as 1; red from 0.2 to 0.6
    // at 0.5 gives 0.4.
    static Color lerp(const Color& from, const Color& to, float t) {
        t = glm::clamp(t, 0.0f, 1.0f);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace engine
