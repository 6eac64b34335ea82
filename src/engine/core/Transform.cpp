/*
 * Stores placement relative to the parent and derives world values by walking the parent links on
 * each call, so nothing is cached and moving a parent needs no update of its children. World
 * setters convert into the parent's space before storing. The hierarchy is linked both ways: a raw
 * pointer up, and owning lists down, with a scene's root list owning the objects that have no
 * parent. setParent changes both directions together and only then reports a change of activity to
 * Lifecycle.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <limits>

#include "engine/core/EulerAngles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneRecord.h"

namespace engine {
namespace {

// Undoes the rotation and reads the scale off the diagonal, which keeps negative signs that column
// lengths would lose. For 90 degrees about z and scale (2,3,1) the input's own diagonal is
// (0,0,1); after unrotating it is (2,3,1). Shear from non-uniformly scaled, rotated parents lands
// off the diagonal and is dropped. The rotation must be of unit length, because its transpose
// serves as its inverse.
glm::vec3 scaleOf(const glm::mat3& rotationAndScale, const glm::quat& rotation) {
    glm::mat3 unrotated = glm::transpose(glm::mat3_cast(rotation)) * rotationAndScale;
    return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

}  // namespace

GameObject* Transform::owner() const { return ownerRaw_; }

std::shared_ptr<GameObject> Transform::ownerPtr() const { return gameObject(); }

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index]->transform();
}

std::vector<Transform*> Transform::children() const {
    std::vector<Transform*> out;
    out.reserve(children_.size());
    for (const auto& child : children_) out.push_back(child->transform());
    return out;
}

void Transform::removeChild(const GameObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it != children_.end()) children_.erase(it);
}

bool Transform::isChildOf(const Transform* ancestor) const {
    if (!ancestor) return false;
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* top = this;
    while (top->parent_) top = top->parent_;
    return top;
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
    GameObject* self = owner();
    if (!self || self->isDestroyed()) return false;
    // Also covers a root that is given no parent. Placement and sibling order stay as they are.
    if (parent == parent_) return true;
    if (self->tearingDown_) {
        Log::error("Cannot change the parent of '" + self->name() + "' while it is being destroyed.");
        return false;
    }
    if (parent) {
        GameObject* parentObject = parent->owner();
        if (!parentObject || parentObject->isDestroyed() || parentObject->tearingDown_) {
            Log::error("Cannot set the parent of '" + self->name() + "': the new parent is destroyed.");
            return false;
        }
        // isChildOf starts at the transform itself, so this also refuses parenting to self. A
        // cycle would make root() and the world matrix walks endless.
        if (parent->isChildOf(this)) {
            Log::error("Cannot set the parent of '" + self->name() + "' to itself or to one of its children.");
            return false;
        }
    }

    // The list entry removed below may be the last owner; without this reference the object could
    // die in mid-move.
    auto keep = ownerPtr();
    // Activity, world placement and scene are all read before the links change, because afterwards
    // they would be derived from the new parent.
    bool wasActive = self->activeInHierarchy();
    glm::mat4 world = localToWorldMatrix();
    glm::quat worldRotation = rotation();
    int sceneHandle = self->scene().handle();

    if (parent_) {
        parent_->removeChild(self);
    } else if (auto* scene = scene_detail::record(self->sceneHandle_)) {
        scene_detail::removeRoot(*scene, self);
    }

    if (parent) {
        parent->children_.push_back(keep);
        parent_ = parent;
    } else {
        parent_ = nullptr;
        auto* scene = scene_detail::record(sceneHandle);
        // An object leaving its parent stays in the scene it was in, unless that scene is gone or
        // unloaded.
        if (!scene || scene->unloaded) scene = &scene_detail::creationScene();
        self->sceneHandle_ = scene->handle;
        scene->roots.push_back(keep);
    }

    if (worldPositionStays) {
        // With a world position of (5,0,0) and scale 1, a new unrotated parent at (2,0,0) with
        // scale 2 gives local position (1.5,0,0) and scale 0.5.
        glm::mat4 local = parent ? parent->worldToLocalMatrix() * world : world;
        localPosition_ = glm::vec3(local[3]);
        localRotation_ = glm::normalize(parent ? glm::inverse(parent->rotation()) * worldRotation : worldRotation);
        // Uses the local rotation just computed, so it has to follow that line.
        localScale_ = scaleOf(glm::mat3(local), localRotation_);
    }

    // Callbacks run only when activity really changed, and only now, so that they see the final
    // links and placement. A move between two active parents triggers none.
    bool nowActive = self->activeInHierarchy();
    if (wasActive && !nowActive) Lifecycle::deactivated(*self);
    if (!wasActive && nowActive) Lifecycle::activated(*self);
    return true;
}

int Transform::siblingIndex() const {
    const GameObject* self = owner();
    if (!self) return 0;
    const std::vector<std::shared_ptr<GameObject>>* siblings = nullptr;
    if (parent_) {
        siblings = &parent_->children_;
    } else if (auto* scene = scene_detail::record(self->sceneHandle_)) {
        siblings = &scene->roots;
    }
    // 0 is also the answer for an object found in no list, so it does not prove that the object is
    // first.
    if (!siblings) return 0;
    for (size_t i = 0; i < siblings->size(); ++i)
        if ((*siblings)[i].get() == self) return static_cast<int>(i);
    return 0;
}

void Transform::setSiblingIndex(int index) {
    GameObject* self = owner();
    if (!self || self->isDestroyed()) return;
    std::vector<std::shared_ptr<GameObject>>* siblings = nullptr;
    if (parent_) {
        siblings = &parent_->children_;
    } else if (auto* scene = scene_detail::record(self->sceneHandle_)) {
        siblings = &scene->roots;
    }
    if (!siblings) return;
    auto it = std::find_if(siblings->begin(), siblings->end(), [self](const auto& o) { return o.get() == self; });
    if (it == siblings->end()) return;
    // Holds the object while it is out of the list, since erasing could release its last owner.
    auto keep = *it;
    siblings->erase(it);
    // The index counts positions after removal. In A, B, C, moving A to 1 gives B, A, C; moving it
    // to 9 clamps to 2 and gives B, C, A. Negative values mean first.
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings->size())));
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(at), std::move(keep));
}

// Relies on the clamp in setSiblingIndex to turn the largest int into the end of the list.
void Transform::setAsLastSibling() { setSiblingIndex(std::numeric_limits<int>::max()); }

Transform* Transform::find(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    const Transform* current = this;
    size_t start = 0;
    while (true) {
        size_t slash = nameOrPath.find('/', start);
        std::string_view part = nameOrPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // An empty step fails the whole search, so "/Arm", "Arm//Hand" and "Arm/" find nothing.
        if (part.empty()) return nullptr;
        const Transform* next = nullptr;
        // Takes the first child with the name and never backtracks: if two children are called
        // "Arm" and only the second has a "Hand", "Arm/Hand" returns null.
        for (const auto& child : current->children_)
            if (child->name() == part) {
                next = child->transform();
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

void Transform::detachChildren() {
    // Walks a copied list, because each setParent call erases an entry from children_.
    auto children = this->children();
    for (Transform* child : children) child->setParent(nullptr, true);
}

glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { localRotation_ = eulerToQuat(degrees); }

glm::mat4 Transform::localMatrix() const {
    // Scaling the columns applies scale first, then rotation, then translation. With scale 2, 90
    // degrees about z and position (0,5,0), the point (1,0,0) goes to (2,0,0), (0,2,0) and finally
    // (0,7,0).
    glm::mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

glm::mat4 Transform::localToWorldMatrix() const {
    return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}

// Needs non-zero scale on all axes up the whole parent chain, as a singular matrix has no inverse.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::setPosition(const glm::vec3& position) {
    // Under an unrotated parent at (10,0,0) with scale 2, world (14,0,0) is stored as local
    // (2,0,0).
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(position, 1.0f)) : position;
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(const glm::quat& rotation) {
    // World rotation is parent times local, so the parent's inverse must be multiplied on the
    // left; quaternion products do not commute.
    localRotation_ = unitRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}

void Transform::setPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    // Both setters read only the parent chain, so neither result depends on the other.
    setPosition(position);
    setRotation(rotation);
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(eulerToQuat(degrees)); }

// A root's scale is its own, exactly: read back from the world matrix it would drift by
// rounding, and copies made from it (instantiate) would drift further.
glm::vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return scaleOf(glm::mat3(localToWorldMatrix()), rotation());
}

glm::vec3 Transform::transformPoint(const glm::vec3& point) const {
    // The 1 in w makes the translation apply; a direction would need 0.
    return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1.0f));
}

}  // namespace engine
