/*
 * Binds a skinned mesh renderer to its bones, either directly as transforms or by paths that wait
 * until they are first needed. Path setters only store strings; the bone getters and clone() call
 * resolvePending, which turns them into weak references once the renderer has a transform. Copying
 * takes two steps: clone() copies the references as they are, then copyReferences redirects them
 * through the copied tree.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// shared_from_this needs a transform that is already held by a shared_ptr. Null gives an empty
// reference, which later reads as a gap.
std::weak_ptr<Transform> weakOf(Transform* transform) {
    if (!transform) return {};
    return std::static_pointer_cast<Transform>(transform->shared_from_this());
}

// Tests isDestroyed as well as expiry, because a destroyed transform can stay in memory while
// something still holds it. The raw pointer returned carries no ownership, so callers should not
// store it.
Transform* live(const std::weak_ptr<Transform>& bone) {
    auto held = bone.lock();
    return held && !held->isDestroyed() ? held.get() : nullptr;
}

// "." is the tree root itself, anything else a path below it.
Transform* findFromRoot(Transform* root, const std::string& path) {
    if (!root) return nullptr;
    return path == "." ? root : root->find(path);
}

}  // namespace

// Const because getters call it, which is why the bone fields are mutable.
void SkinnedMeshRenderer::resolvePending() const {
    if (pendingBones_.empty() && pendingRootBone_.empty()) return;
    Transform* own = transform();
    // Without a transform there is no root to search from, so the paths stay pending and a later
    // call tries again.
    if (!own) return;
    Transform* root = own->root();
    bones_.clear();
    // A path that finds nothing still adds an empty reference, so later bones keep their index.
    for (const auto& path : pendingBones_) bones_.push_back(weakOf(findFromRoot(root, path)));
    if (!pendingRootBone_.empty()) rootBone_ = weakOf(findFromRoot(root, pendingRootBone_));
    pendingBones_.clear();
    pendingRootBone_.clear();
}

size_t SkinnedMeshRenderer::boneCount() const {
    resolvePending();
    return bones_.size();
}

Transform* SkinnedMeshRenderer::bone(size_t index) const {
    resolvePending();
    return index < bones_.size() ? live(bones_[index]) : nullptr;
}

std::vector<Transform*> SkinnedMeshRenderer::bones() const {
    resolvePending();
    std::vector<Transform*> list;
    list.reserve(bones_.size());
    for (const auto& bone : bones_) list.push_back(live(bone));
    return list;
}

void SkinnedMeshRenderer::setBones(std::span<Transform* const> bones) {
    // Drops paths not yet resolved, which would otherwise replace this list at the next look-up.
    pendingBones_.clear();
    bones_.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) bones_[i] = weakOf(bones[i]);
}

std::vector<std::string> SkinnedMeshRenderer::boneNames() const {
    std::vector<std::string> names;
    for (Transform* bone : bones()) names.push_back(bone ? bone->gameObject()->name() : std::string());
    return names;
}

Transform* SkinnedMeshRenderer::rootBone() const {
    resolvePending();
    return live(rootBone_);
}

void SkinnedMeshRenderer::setRootBone(Transform* bone) {
    pendingRootBone_.clear();
    rootBone_ = weakOf(bone);
}

void SkinnedMeshRenderer::setBonePaths(std::string paths) {
    pendingBones_.clear();
    size_t start = 0;
    // For "a;b" the passes start at 0 and 2, and start then becomes 4, past the size of 3, which
    // ends the loop. Empty pieces are skipped, so "a;;b" gives two bones, not three.
    while (start <= paths.size()) {
        size_t end = std::min(paths.find(';', start), paths.size());
        std::string path = paths.substr(start, end - start);
        if (!path.empty()) pendingBones_.push_back(std::move(path));
        start = end + 1;
    }
    bones_.clear();
}

std::shared_ptr<Component> SkinnedMeshRenderer::clone() const {
    // Paths are relative to this renderer's tree, so they are resolved here, before the references
    // are copied.
    resolvePending();
    auto copy = std::make_shared<SkinnedMeshRenderer>();
    copy->setSharedMaterials(sharedMaterials());
    copy->setEnabled(enabled());
    copy->shadowCastingMode = shadowCastingMode;
    copy->receiveShadows = receiveShadows;
    copy->sharedMesh = sharedMesh;
    copy->bones_ = bones_;
    copy->rootBone_ = rootBone_;
    return copy;
}

// Expects a copy fresh from clone(), whose bone list has the same length as this one; the loop
// writes by index without checking.
void SkinnedMeshRenderer::copyReferences(Component& copy, const CopiedTree& tree) const {
    auto& target = static_cast<SkinnedMeshRenderer&>(copy);
    for (size_t i = 0; i < bones_.size(); ++i) target.bones_[i] = weakOf(tree.copyOf(live(bones_[i])));
    target.rootBone_ = weakOf(tree.copyOf(live(rootBone_)));
}

}  // namespace engine
