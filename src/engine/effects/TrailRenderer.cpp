/*
 * Keeps the trail as a queue with the oldest point in front, so expired points come off the front
 * and new ones go on the back.
 */
#include "engine/effects/TrailRenderer.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace engine {

void TrailRenderer::lateUpdate() {
    const double now = Time::time();
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
    // Checked after the expiry, so a trail that no longer emits still fades out.
    if (!emitting) return;
    glm::vec3 here = transform()->position();
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

std::shared_ptr<Component> TrailRenderer::clone() const {
    auto copy = std::make_shared<TrailRenderer>();
    copy->time = time;
    copy->minVertexDistance = minVertexDistance;
    copy->emitting = emitting;
    copy->shared_ = shared_;
    return copy;
}

}  // namespace engine
