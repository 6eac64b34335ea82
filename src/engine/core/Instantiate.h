#pragma once
// Copies of objects: the whole subtree with names, active flags, layers, local placement
// and every component that can clone itself (Component::clone). The copy's root is named
// "<name>(Clone)". It is woken (awake, onEnable) only once the whole copy is in place.
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Component;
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

// Which transform of a copy stands for which of the original subtree.
class CopiedTree {
public:
    // The copy of `original`, or `original` itself when it lies outside the copied subtree.
    Transform* copyOf(Transform* original) const;

private:
    friend class Instantiator;
    std::vector<std::pair<const Transform*, Transform*>> pairs_;  // in copy order
    std::vector<std::pair<const Component*, Component*>> components_;
};

class Instantiator {
public:
    static std::shared_ptr<GameObject> copyTree(const GameObject& original);
    static void place(GameObject& copy, Transform* parent);

private:
    static std::shared_ptr<GameObject> copyObjects(const GameObject& original, CopiedTree& tree);
};

}  // namespace engine
