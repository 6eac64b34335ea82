#pragma once
// A game object: a named node of a scene with an active flag, a layer, one Transform and
// any number of further components. Created with GameObject::create, which places it
// as a root of the active scene (or of the scene being loaded while its content is built).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"

namespace engine {

class GameObject final : public Object {
    struct CreateKey {
        explicit CreateKey() = default;
    };

public:
    static std::shared_ptr<GameObject> create(std::string name = "New Game Object");
    // An object in no scene, held only by the caller: never active in the hierarchy and
    // never called by the frame loop. Templates (prefabs) that content instantiates from.
    static std::shared_ptr<GameObject> createDetached(std::string name);
    // The first object active in the hierarchy with that name, scenes in load order, then
    // the objects that survive scene loads; roots depth-first. A name with '/' is a path:
    // "/a/b" starts at a root, "a/b" at any depth.
    static std::shared_ptr<GameObject> find(std::string_view nameOrPath);

    GameObject* asGameObject() final { return this; }

    GameObject(CreateKey, std::string name);
    ~GameObject() override;
    const char* typeName() const override { return "GameObject"; }
    void setName(std::string name) override;

    Transform* transform() const { return transform_.get(); }
    std::shared_ptr<Transform> transformPtr() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself, every ancestor active, and its scene loaded.
    bool activeInHierarchy() const;
    void setActive(bool active);

    int layer() const { return layer_; }
    // Layers 0..31; other values are refused (false).
    bool setLayer(int layer);

    // The scene this object's root belongs to; invalid once destroyed.
    Scene scene() const;

    template <class T, class... A>
    std::shared_ptr<T> addComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        static_assert(!std::is_same_v<T, Transform>, "every game object already has its Transform");
        if (!acceptsComponents()) return nullptr;
        auto component = std::make_shared<T>(std::forward<A>(args)...);
        attachComponent(component);
        return component;
    }

    // A copy of `original` (its clone) added to this object; null when the component's type
    // cannot be copied (it has no clone) or this object takes no components.
    std::shared_ptr<Component> addComponentCopy(const Component& original);

    template <class T>
    std::shared_ptr<T> getComponent() const {
        for (const auto& component : components_)
            if (auto typed = std::dynamic_pointer_cast<T>(component)) return typed;
        return nullptr;
    }

    template <class T>
    std::vector<std::shared_ptr<T>> getComponents() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& component : components_)
            if (auto typed = std::dynamic_pointer_cast<T>(component)) found.push_back(std::move(typed));
        return found;
    }

    // This object first, then its descendants depth-first; inactive objects are skipped
    // unless includeInactive.
    template <class T>
    std::shared_ptr<T> getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto own = getComponent<T>()) return own;
        for (const auto& child : transform_->children_)
            if (auto found = child->getComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }

    template <class T>
    std::vector<std::shared_ptr<T>> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<std::shared_ptr<T>> found;
        collectInChildren<T>(found, includeInactive);
        return found;
    }

    // This object first, then its ancestors.
    template <class T>
    std::shared_ptr<T> getComponentInParent() const {
        for (Transform* t = transform_.get(); t; t = t->parent())
            if (auto found = t->ownerRaw_->getComponent<T>()) return found;
        return nullptr;
    }

    // Every component, the Transform first, in the order added.
    std::vector<std::shared_ptr<Component>> components() const { return components_; }
    size_t componentCount() const { return components_.size(); }
    // The same without a copy, for walks that add or remove no component on the way.
    const std::vector<std::shared_ptr<Component>>& componentList() const { return components_; }

private:
    template <class T>
    void collectInChildren(std::vector<std::shared_ptr<T>>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& component : components_)
            if (auto typed = std::dynamic_pointer_cast<T>(component)) found.push_back(std::move(typed));
        for (const auto& child : transform_->children_) child->collectInChildren<T>(found, includeInactive);
    }

    static std::shared_ptr<GameObject> makeObject(std::string name);
    bool acceptsComponents() const;
    void attachComponent(const std::shared_ptr<Component>& component);

    std::shared_ptr<Transform> transform_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool tearingDown_ = false;  // inside its destruction: no new components, not active
    int layer_ = 0;
    int sceneHandle_ = 0;  // meaningful for roots; children follow their root

    friend class Transform;
    friend class Lifecycle;
    friend class ObjectDestroyer;
    friend class Scenes;
    friend void dontDestroyOnLoad(GameObject& object);
    friend class Instantiator;
};

template <class T>
std::shared_ptr<T> Component::getComponent() const {
    auto owner = gameObject();
    return owner ? owner->getComponent<T>() : nullptr;
}

}  // namespace engine
