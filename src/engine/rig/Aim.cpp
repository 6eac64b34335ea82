/*
 * Builds rotations from directions and applies them to transforms in world space. lookAt takes its
 * rotation from lookRotation, so a target at the transform's own position gives the identity.
 */
#include "engine/rig/Aim.h"

#include "engine/core/Transform.h"

namespace engine {

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up) {
    float length = glm::length(direction);
    if (length < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 forward = direction / length;
    glm::vec3 right = glm::cross(up, forward);
    if (glm::length(right) < 1e-6f) right = glm::cross(glm::vec3(0, 0, 1), forward);  // looking straight up or down
    // Reached when both `up` and the direction lie along z; x is then perpendicular to the
    // direction.
    if (glm::length(right) < 1e-6f) right = glm::vec3(1, 0, 0);
    right = glm::normalize(right);
    // Recomputed from the other two axes, since `up` need not be perpendicular to the direction.
    glm::vec3 trueUp = glm::cross(forward, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, forward)));
}

void lookAt(Transform& transform, const glm::vec3& target) {
    transform.setRotation(lookRotation(target - transform.position()));
}

void rotateAround(Transform& transform, const glm::vec3& point, const glm::vec3& axis, float degrees) {
    // The axis may have any length but zero, which cannot be normalized. Turning (0, 0, 1) by 90
    // degrees about +y through the origin gives (1, 0, 0).
    glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    transform.setPositionAndRotation(point + turn * (transform.position() - point), turn * transform.rotation());
}

}  // namespace engine
