#pragma once
// Euler angles in degrees, in the engine's convention: a rotation by z about the forward
// axis, then x about the right axis, then y about the up axis (q = qy * qx * qz).
// Angles read back lie in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& rotation);

}  // namespace engine
