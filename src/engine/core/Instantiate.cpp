/*
 * Copies a game object's subtree in two passes, then attaches and wakes it. The first pass builds
 * objects and cloned components depth first and records original/copy pairs in a CopiedTree; the
 * second lets the components fix their references through that table. The result is detached until
 * instantiate has named and placed it, since waking it runs behaviour callbacks.
 */
#include "engine/core/Instantiate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneRecord.h"

namespace engine {

Transform* CopiedTree::copyOf(Transform* original) const {
    for (const auto& [from, to] : pairs_)
        if (from == original) return to;
    return original;
}

std::shared_ptr<GameObject> Instantiator::copyTree(const GameObject& original) {
    CopiedTree tree;
    auto copy = copyObjects(original, tree);
    // Needs its own pass: a component may refer to a transform that is copied later in the walk,
    // so the pairs must be complete first.
    for (const auto& [from, to] : tree.components_) from->copyReferences(*to, tree);
    return copy;
}

std::shared_ptr<GameObject> Instantiator::copyObjects(const GameObject& original, CopiedTree& tree) {
    auto copy = GameObject::makeObject(original.name());
    copy->activeSelf_ = original.activeSelf_;
    copy->layer_ = original.layer_;
    const Transform& from = *original.transform();
    Transform& to = *copy->transform();
    to.localPosition_ = from.localPosition_;
    to.localRotation_ = from.localRotation_;
    to.localScale_ = from.localScale_;
    tree.pairs_.emplace_back(&from, &to);
    for (const auto& component : original.components_) {
        // The new object already has its transform, filled in above; cloning this one would add a
        // second.
        if (component.get() == original.transform()) continue;
        auto cloned = component->clone();
        // A component without a clone is left out of the copy and gets no pair, so the reference
        // pass skips it too.
        if (!cloned) continue;
        if (auto* behaviour = dynamic_cast<Behaviour*>(cloned.get()))
            behaviour->enabled_ = static_cast<const Behaviour&>(*component).enabled_;
        cloned->gameObject_ = copy;
        cloned->Object::setName(copy->name());
        tree.components_.emplace_back(component.get(), cloned.get());
        copy->components_.push_back(std::move(cloned));
    }
    for (const auto& child : from.children_) {
        auto childCopy = copyObjects(*child, tree);
        // Linked directly instead of through setParent, which would convert placements and could
        // run callbacks on a half-built tree.
        childCopy->transform_->parent_ = &to;
        to.children_.push_back(std::move(childCopy));
    }
    return copy;
}

void Instantiator::place(GameObject& copy, Transform* parent) {
    auto keep = std::static_pointer_cast<GameObject>(copy.shared_from_this());
    if (parent) {
        parent->children_.push_back(keep);
        copy.transform_->parent_ = parent;
    } else {
        auto& scene = scene_detail::creationScene();
        copy.sceneHandle_ = scene.handle;
        scene.roots.push_back(keep);
    }
    // Must come last, so that awake and onEnable find the copy already linked to its parent or
    // scene. Under an inactive parent nothing wakes yet.
    if (copy.activeInHierarchy()) Lifecycle::activated(copy);
}

std::shared_ptr<GameObject> instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    if (original.isDestroyed()) {
        Log::error("The object you want to instantiate is null.");
        return nullptr;
    }
    // A destroyed parent counts as none, so the copy becomes a root at the original's world
    // placement.
    if (parent && isNull(parent->gameObject())) parent = nullptr;
    auto copy = Instantiator::copyTree(original);
    copy->setName(original.name() + "(Clone)");
    Transform& transform = *copy->transform();
    const Transform& source = *original.transform();
    // For an original at local (1,0,0) under an unrotated, unscaled parent at (10,0,0), a root
    // copy gets (11,0,0), while a copy under a new parent without worldPositionStays keeps
    // (1,0,0).
    if (!parent || worldPositionStays) {
        // Start from the original's world placement; setParent below converts it.
        transform.setLocalPosition(source.position());
        transform.setLocalRotation(source.rotation());
        transform.setLocalScale(source.lossyScale());
    }
    if (parent && worldPositionStays) {
        // The copy is a detached root: setParent converts its world placement and wakes it.
        copy->transform()->setParent(parent, true);
        return copy;
    }
    Instantiator::place(*copy, parent);
    return copy;
}

std::shared_ptr<GameObject> instantiate(const GameObject& original, const glm::vec3& position,
                                        const glm::quat& rotation) {
    auto copy = instantiate(original, nullptr, false);
    // Replaces position and rotation only; the scale stays the original's world scale.
    if (copy) copy->transform()->setPositionAndRotation(position, rotation);
    return copy;
}

}  // namespace engine
