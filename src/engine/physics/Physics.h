#pragma once
// Physics queries against the colliders of the loaded scenes: rays and sphere casts, each
// against a layer mask (bit n: objects on layer n). Queries go through the collision
// world's broadphase, so their cost grows with what lies near the ray, not with the level.
// Main thread only.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

class Physics {
public:
    static constexpr int32_t DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
    static constexpr int32_t AllLayers = -1;

    // The nearest hit along the ray within maxDistance.
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = 1e30f, int32_t layerMask = DefaultRaycastLayers);
    // The nearest hit of a sphere of `radius` moved from origin along direction.
    static bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = 1e30f, int32_t layerMask = DefaultRaycastLayers);
    // Whether a sphere at `position` overlaps any collider.
    static bool checkSphere(const glm::vec3& position, float radius, int32_t layerMask = DefaultRaycastLayers);

    // Brings every collider's world copy up to its transform. The first query of a frame
    // runs it; call it after moving colliders within a frame.
    static void syncTransforms();
    static int32_t colliderCount();
};

}  // namespace engine
