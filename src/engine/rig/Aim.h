#pragma once
// Rotation helpers of the camera rig, in the engine's conventions (+z forward, +y up).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// The rotation whose forward is `direction` and whose up lies towards `up`; identity for a
// zero direction.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up = {0, 1, 0});

class Transform;
// Turns the transform to face `target` (world position).
void lookAt(Transform& transform, const glm::vec3& target);
// Rotates the transform about `axis` through `point` by `degrees`, position and rotation.
void rotateAround(Transform& transform, const glm::vec3& point, const glm::vec3& axis, float degrees);

}  // namespace engine
