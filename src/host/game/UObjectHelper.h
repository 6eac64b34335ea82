#pragma once
// Engine-object conveniences for the scripts and the host.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"

namespace host {

class UObjectHelper {
public:
    using GameObjectPtr = std::shared_ptr<engine::GameObject>;

    // The object itself, or the object of a component; null for none or destroyed.
    static GameObjectPtr GetGameObject(const std::shared_ptr<engine::Object>& object);
    static engine::Transform* GetTransform(const std::shared_ptr<engine::Object>& object);

    // Destroys an engine object, or the object of a component: at the end of the frame
    // while playing, at once otherwise. Nothing for none.
    static void Destroy2(const std::shared_ptr<engine::Object>& object);
    static void DestroyImmediate(const std::shared_ptr<engine::Object>& object);
    static void SetActive(const std::shared_ptr<engine::Object>& object, bool active);

    // A new child object under `parent` (a root when none), placed at the parent's origin.
    static GameObjectPtr AddChild(const std::shared_ptr<engine::Object>& parent, const std::string& name);
    // Attaches `child` under `parent`, keeping its world placement or its local values.
    static void Attach(const std::shared_ptr<engine::Object>& child, const std::shared_ptr<engine::Object>& parent,
                       bool worldPositionStays);
    // Attaches and resets the local placement (zero position, no rotation, unit scale).
    static void AttachNormalized(const std::shared_ptr<engine::Object>& child,
                                 const std::shared_ptr<engine::Object>& parent);
    static void Normalize(const std::shared_ptr<engine::Object>& object);

    static GameObjectPtr FindRoot(const std::shared_ptr<engine::Object>& object);
    // A descendant by a slash path ("a/b/c") below the object.
    static GameObjectPtr FindChild(const std::shared_ptr<engine::Object>& object, const std::string& path);
    // The first descendant of that name at any depth, depth-first.
    static GameObjectPtr FindChildByName(const std::shared_ptr<engine::Object>& object, const std::string& name);

    // Gives every object of the subtree its root's layer.
    static void SyncLayer(const std::shared_ptr<engine::Object>& object);
    static void SetLayer(const std::shared_ptr<engine::Object>& object, int layer, bool recursive);

    // True for a null or destroyed object: how scripts test a destroyed object.
    // A copy of the object's tree under `parent` (a root when none); null for none.
    static GameObjectPtr Clone(const std::shared_ptr<engine::Object>& object, const std::shared_ptr<engine::Object>& parent);
    // Calls `visit` for the object and then each descendant, depth first.
    static void Visit(const std::shared_ptr<engine::Object>& object, const std::function<void(engine::GameObject&)>& visit);
    // An object in no scene: a template that content instantiates from, not a scene object.
    static bool IsAsset(const std::shared_ptr<engine::Object>& object);
    // `name`, or "name (1)", "name (2)", ... : the first that no child of `parent` has (no
    // parent: any root of the active scene).
    static std::string MakeUniqueName(const std::shared_ptr<engine::Object>& parent, const std::string& name);
    // A copy of `component` added to the object; null when none or it cannot be copied.
    static std::shared_ptr<engine::Component> CopyComponent(const std::shared_ptr<engine::Component>& component,
                                                            const std::shared_ptr<engine::Object>& target);
    // A transform for temporary sums, shared by every caller; made again after a scene
    // change destroyed it. Survives scene loads.
    static engine::Transform* TempTransform();

    static bool IsNull(const std::shared_ptr<engine::Object>& object);
};

}  // namespace host
