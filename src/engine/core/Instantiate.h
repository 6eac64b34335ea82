#pragma once
// Copies of objects: the whole subtree with names, active flags, layers, local placement
// and every component that can clone itself (Component::clone). The copy's root is named
// "<name>(Clone)". It is woken (awake, onEnable) only once the whole copy is in place.
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Transform;

// Without a parent the copy becomes a root of the scene new objects go to, at the
// original's world placement. Under a parent it keeps the original's local values, or its
// world placement with worldPositionStays. Null (logged) for a destroyed original.
std::shared_ptr<GameObject> instantiate(const GameObject& original, Transform* parent = nullptr,
                                        bool worldPositionStays = false);
// A root copy placed at the given world position and rotation.
std::shared_ptr<GameObject> instantiate(const GameObject& original, const glm::vec3& position,
                                        const glm::quat& rotation);

class Instantiator {
public:
    static std::shared_ptr<GameObject> copyTree(const GameObject& original);
    static void place(GameObject& copy, Transform* parent);
};

}  // namespace engine
