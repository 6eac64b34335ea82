#pragma once
// What a physics query hit.
#include <memory>

#include <glm/glm.hpp>

namespace engine {

class Collider;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0, 0, 1};  // normalized by the queries
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
    std::shared_ptr<Collider> collider;
};

}  // namespace engine
