#pragma once
// Debug lines drawn into the scene view for a while: kept with the game time at which they
// expire, so a headless run and its tests can see what a script drew.
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Color.h"

namespace engine {

struct DebugRay {
    glm::vec3 start{0.0f};
    glm::vec3 direction{0.0f};
    Color color;
    double expiresAt = 0;  // game time (Time::time)
};

class DebugDraw {
public:
    // A ray from `start` along `direction` (its length included) shown for `duration` seconds.
    static void drawRay(const glm::vec3& start, const glm::vec3& direction, const Color& color, float duration);
    // The rays still shown at the current game time (expired ones are dropped first).
    static const std::vector<DebugRay>& rays();
};

}  // namespace engine
