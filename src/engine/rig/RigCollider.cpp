/*
 * Keeps the line from a target to its camera clear by sweeping a sphere of the camera's radius
 * along it and shortening the line to the first hit. `adjust` runs from
 * `VirtualCamera::updateState` after the body and the aim, and changes only the position, so the
 * aimed rotation stands. `clearFrom` repeats the sweep for each raised position that `adjust`
 * tries.
 */
#include "engine/rig/RigCollider.h"

#include <algorithm>

#include "engine/physics/Physics.h"

namespace engine {

std::shared_ptr<Component> RigCollider::clone() const {
    auto copy = std::make_shared<RigCollider>();
    copy->setEnabled(enabled());
    copy->collideAgainst = collideAgainst;
    copy->minimumDistanceFromTarget = minimumDistanceFromTarget;
    copy->avoidObstacles = avoidObstacles;
    copy->distanceLimit = distanceLimit;
    copy->cameraRadius = cameraRadius;
    copy->strategy = strategy;
    copy->maximumEffort = maximumEffort;
    return copy;
}

bool RigCollider::clearFrom(const glm::vec3& target, const glm::vec3& point) const {
    glm::vec3 toPoint = point - target;
    float distance = glm::length(toPoint);
    if (distance <= minimumDistanceFromTarget) return true;
    RaycastHit hit;
    return !Physics::sphereCast(target, cameraRadius, toPoint, hit, distance, collideAgainst);
}

void RigCollider::adjust(const VirtualCamera& camera, CameraPose& pose) {
    // Cleared before the early returns, so the flag speaks of this call alone.
    displaced_ = false;
    auto target = camera.target();
    if (!avoidObstacles || !target) return;
    glm::vec3 from = target->position();
    glm::vec3 toCamera = pose.position - from;
    float distance = glm::length(toCamera);
    // With a minimum of zero or more this also keeps a zero length out of the division below.
    if (distance <= minimumDistanceFromTarget) return;
    glm::vec3 direction = toCamera / distance;
    // With a limit of 3 and the camera 10 away, only hits in the first 3 units pull it in.
    float reach = distanceLimit > 0 ? std::min(distanceLimit, distance) : distance;
    RaycastHit hit;
    if (!Physics::sphereCast(from, cameraRadius, direction, hit, reach, collideAgainst)) return;

    // In front of the obstacle: the sweep stops where the camera's sphere touches it.
    float clear = std::max(hit.distance, minimumDistanceFromTarget);
    glm::vec3 pulled = from + direction * clear;
    if (strategy == ResolutionStrategy::PreserveCameraHeight) {
        // Take back as much of the original height as the view from the target allows.
        int32_t steps = std::max(maximumEffort, 1);
        // Highest first, so the first clear candidate keeps the most height: with 4 steps, a
        // pulled height of 1 and an original height of 5 it tries 5, 4, 3 and 2, and stays at 1 if
        // none is clear.
        for (int32_t i = steps; i >= 1; --i) {
            glm::vec3 candidate = pulled;
            candidate.y = pulled.y + (pose.position.y - pulled.y) * static_cast<float>(i) / steps;
            if (clearFrom(from, candidate)) {
                pulled = candidate;
                break;
            }
        }
    }
    pose.position = pulled;
    displaced_ = true;
}

}  // namespace engine
