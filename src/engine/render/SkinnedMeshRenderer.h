#pragma once
// A renderer that deforms its shared mesh by a list of bones (transforms). The bones are
// what a character system rebinds when it puts a part made for one skeleton onto another:
// it matches them by name. A bone whose object was destroyed stays in the list as a gap
// (bone(i) is null), as in the engine.
//
// Content names bones by path (setBonePaths): slash-separated names below the root of the
// tree the renderer was built in ("." for the root itself), ";" between bones. The paths are
// resolved on first use, and a copy made by instantiate points at the copy's bones.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class Transform;

class SkinnedMeshRenderer : public Renderer {
public:
    const char* typeName() const override { return "SkinnedMeshRenderer"; }
    std::shared_ptr<Component> clone() const override;
    void copyReferences(Component& copy, const CopiedTree& tree) const override;

    std::shared_ptr<Mesh> sharedMesh;

    size_t boneCount() const;
    // Null for a destroyed bone or an index out of range.
    Transform* bone(size_t index) const;
    // Every bone, gaps included (a new list: callers that rebind often use bone(i)).
    std::vector<Transform*> bones() const;
    // Replaces the bone list, keeping its storage.
    void setBones(std::span<Transform* const> bones);
    // The bones' names in order; "" for a gap.
    std::vector<std::string> boneNames() const;

    Transform* rootBone() const;
    void setRootBone(Transform* bone);

    // Paths from the tree's root, ";" between bones (see above); resolved on first use.
    void setBonePaths(std::string paths);
    void setRootBonePath(std::string path) { pendingRootBone_ = std::move(path); }

private:
    void resolvePending() const;

    mutable std::vector<std::weak_ptr<Transform>> bones_;
    mutable std::weak_ptr<Transform> rootBone_;
    mutable std::vector<std::string> pendingBones_;
    mutable std::string pendingRootBone_;
};

}  // namespace engine
