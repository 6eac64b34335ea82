#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
// Every game object has exactly one Transform, created with it and never removed.
// A transform owns its children's game objects; a root object is owned by its scene.
// World values are derived from the parent chain on demand (no caching, so they are
// always current). Rotations are glm quaternions; euler angles are in degrees in the
// engine's convention (see EulerAngles.h).
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class Transform final : public Component {
public:
    Transform() = default;
    const char* typeName() const override { return "Transform"; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Moves this object under `parent` (null: back to the root of its scene) as the last
    // child. With worldPositionStays the world placement is kept, otherwise the local
    // values are. Refused (logged, false) for a parent that is this object, one of its
    // descendants, or destroyed.
    bool setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Null for an index out of range.
    Transform* child(int index) const;
    std::vector<Transform*> children() const;
    // Position among the siblings (the scene's roots for a root object).
    int siblingIndex() const;
    void setSiblingIndex(int index);  // clamped to the valid range
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    Transform* root();
    // True when this is `ancestor` or lies below it.
    bool isChildOf(const Transform* ancestor) const;
    // A direct child by name, or a descendant by a path of names such as "a/b/c";
    // inactive objects are found too. Null when nothing matches.
    Transform* find(std::string_view nameOrPath) const;
    void detachChildren();

    // Local values (relative to the parent).
    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& position) { localPosition_ = position; }
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& rotation) { localRotation_ = unitRotation(rotation); }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& scale) { localScale_ = scale; }
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // World values.
    glm::vec3 position() const;
    void setPosition(const glm::vec3& position);
    glm::quat rotation() const;
    void setRotation(const glm::quat& rotation);
    void setPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    // World scale as far as it can be expressed without skew.
    glm::vec3 lossyScale() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    // Directions of the local axes in world space: +z forward, +x right, +y up.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::vec3 transformPoint(const glm::vec3& point) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 transformDirection(const glm::vec3& direction) const { return rotation() * direction; }
    glm::vec3 inverseTransformDirection(const glm::vec3& direction) const {
        return glm::inverse(rotation()) * direction;
    }

private:
    // A rotation already of unit length is kept bit for bit, so a pose read back and set
    // again is exactly the same; others are normalized.
    static glm::quat unitRotation(const glm::quat& q) {
        float lengthSquared = glm::dot(q, q);
        return lengthSquared > 0.999999f && lengthSquared < 1.000001f ? q : glm::normalize(q);
    }

    GameObject* owner() const;
    std::shared_ptr<GameObject> ownerPtr() const;
    void removeChild(const GameObject* child);

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;  // valid while linked: the parent's object owns this one
    std::vector<std::shared_ptr<GameObject>> children_;
    GameObject* ownerRaw_ = nullptr;  // valid while the owner is alive (the owner holds this transform)

    friend class GameObject;
    friend class ObjectDestroyer;
    friend class Lifecycle;
    friend class Scenes;
    friend class Instantiator;
};

}  // namespace engine
