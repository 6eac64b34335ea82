/*
 * Stores debug rays in the render state; expired ones are removed only when rays() is called.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>

#include "engine/render/RenderState.h"
#include "engine/time/Time.h"

namespace engine {

void DebugDraw::drawRay(const glm::vec3& start, const glm::vec3& direction, const Color& color, float duration) {
    RenderState::current().debugRays.push_back({start, direction, color, Time::time() + duration});
}

const std::vector<DebugRay>& DebugDraw::rays() {
    auto& rays = RenderState::current().debugRays;
    double now = Time::time();
    // A ray is gone once now equals expiresAt, so one of duration 0 is dropped at the next read.
    std::erase_if(rays, [now](const DebugRay& ray) { return ray.expiresAt <= now; });
    return rays;
}

}  // namespace engine
