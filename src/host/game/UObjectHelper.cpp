/*
 * Lets scripts pass either a game object or one of its components wherever an object is wanted.
 * objectOf turns the argument into a live game object or null, and the other helpers build on it,
 * so null and destroyed arguments mostly end in a null result or no action. Results go back
 * through shared as owning pointers, while transforms are handed out as plain pointers that the
 * caller does not own.
 */
#include "host/game/UObjectHelper.h"

#include <algorithm>
#include <functional>

#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/scene/Scenes.h"

namespace host {
namespace {

using engine::GameObject;
using engine::Transform;

// The result is a plain pointer that owns nothing, so it is meant for use within the current call;
// shared turns it into an owning one.
GameObject* objectOf(const std::shared_ptr<engine::Object>& object) {
    if (engine::isNull(object)) return nullptr;
    if (auto* go = dynamic_cast<GameObject*>(object.get())) return go;
    if (auto* component = dynamic_cast<engine::Component*>(object.get())) {
        auto owner = component->gameObject();
        // A component can outlast its object while something still holds it, so the owner is
        // tested as well.
        return owner && !owner->isDestroyed() ? owner.get() : nullptr;
    }
    return nullptr;
}

std::shared_ptr<GameObject> shared(GameObject* go) {
    return go ? std::static_pointer_cast<GameObject>(go->shared_from_this()) : nullptr;
}

GameObject* ownerOf(Transform* t) { return t ? t->gameObject().get() : nullptr; }

// Parent first, then its children in order. The children are read after f has run on the parent,
// so an f that changes the tree also changes the walk; Visit collects the nodes first for that
// reason.
void visit(Transform* t, const std::function<void(Transform*)>& f) {
    f(t);
    for (Transform* child : t->children()) visit(child, f);
}

}  // namespace

UObjectHelper::GameObjectPtr UObjectHelper::GetGameObject(const std::shared_ptr<engine::Object>& object) {
    return shared(objectOf(object));
}

engine::Transform* UObjectHelper::GetTransform(const std::shared_ptr<engine::Object>& object) {
    GameObject* go = objectOf(object);
    return go ? go->transform() : nullptr;
}

void UObjectHelper::Destroy2(const std::shared_ptr<engine::Object>& object) {
    // Given a component, this removes the whole object that carries it, not just the component.
    if (auto go = GetGameObject(object)) engine::destroy(go);
}

void UObjectHelper::DestroyImmediate(const std::shared_ptr<engine::Object>& object) {
    if (auto go = GetGameObject(object)) engine::destroyImmediate(go);
}

void UObjectHelper::SetActive(const std::shared_ptr<engine::Object>& object, bool active) {
    if (GameObject* go = objectOf(object)) go->setActive(active);
}

UObjectHelper::GameObjectPtr UObjectHelper::AddChild(const std::shared_ptr<engine::Object>& parent,
                                                     const std::string& name) {
    auto child = GameObject::create(name);
    // Without a live parent the new object stays unattached and keeps the layer it was created
    // with. The parent's layer is copied once, so later changes to it do not carry over; SyncLayer
    // does that.
    if (GameObject* p = objectOf(parent)) {
        child->transform()->setParent(p->transform(), false);
        child->setLayer(p->layer());
    }
    return child;
}

void UObjectHelper::Attach(const std::shared_ptr<engine::Object>& child, const std::shared_ptr<engine::Object>& parent,
                           bool worldPositionStays) {
    GameObject* c = objectOf(child);
    if (!c) return;
    GameObject* p = objectOf(parent);
    // A parent that is null or already destroyed detaches the child and makes it a root, rather
    // than leaving it where it was.
    c->transform()->setParent(p ? p->transform() : nullptr, worldPositionStays);
}

void UObjectHelper::AttachNormalized(const std::shared_ptr<engine::Object>& child,
                                     const std::shared_ptr<engine::Object>& parent) {
    // Keeping the world placement would be wasted work, since Normalize overwrites the local
    // values straight afterwards.
    Attach(child, parent, false);
    Normalize(child);
}

void UObjectHelper::Normalize(const std::shared_ptr<engine::Object>& object) {
    if (Transform* t = GetTransform(object)) {
        t->setLocalPosition(glm::vec3(0));
        // glm::quat takes w first, so this is the identity rotation.
        t->setLocalRotation(glm::quat(1, 0, 0, 0));
        t->setLocalScale(glm::vec3(1));
    }
}

UObjectHelper::GameObjectPtr UObjectHelper::FindRoot(const std::shared_ptr<engine::Object>& object) {
    Transform* t = GetTransform(object);
    return t ? shared(ownerOf(t->root())) : nullptr;
}

UObjectHelper::GameObjectPtr UObjectHelper::FindChild(const std::shared_ptr<engine::Object>& object,
                                                      const std::string& path) {
    Transform* t = GetTransform(object);
    // A path that finds nothing gives a null transform, which ownerOf and shared pass on as a null
    // result.
    return t ? shared(ownerOf(t->find(path))) : nullptr;
}

UObjectHelper::GameObjectPtr UObjectHelper::FindChildByName(const std::shared_ptr<engine::Object>& object,
                                                            const std::string& name) {
    Transform* t = GetTransform(object);
    if (!t) return nullptr;
    // The lambda calls itself, so it needs a std::function with a name that it can capture by
    // reference.
    std::function<Transform*(Transform*)> search = [&](Transform* node) -> Transform* {
        for (Transform* child : node->children()) {
            // A child is tested before its own subtree, and that subtree before the next sibling.
            // With children A and B, where A holds an X and B is followed by a sibling X, the one
            // under A is returned. The starting object itself is not tested.
            if (child->gameObject()->name() == name) return child;
            if (Transform* deeper = search(child)) return deeper;
        }
        return nullptr;
    };
    return shared(ownerOf(search(t)));
}

void UObjectHelper::SyncLayer(const std::shared_ptr<engine::Object>& object) {
    GameObject* go = objectOf(object);
    if (!go) return;
    // Read before the walk, and the root is visited too, so it is simply given its own layer
    // again.
    int layer = go->layer();
    visit(go->transform(), [layer](Transform* t) { t->gameObject()->setLayer(layer); });
}

void UObjectHelper::SetLayer(const std::shared_ptr<engine::Object>& object, int layer, bool recursive) {
    GameObject* go = objectOf(object);
    if (!go) return;
    if (!recursive) {
        go->setLayer(layer);
        return;
    }
    visit(go->transform(), [layer](Transform* t) { t->gameObject()->setLayer(layer); });
}

UObjectHelper::GameObjectPtr UObjectHelper::Clone(const std::shared_ptr<engine::Object>& object,
                                                  const std::shared_ptr<engine::Object>& parent) {
    GameObject* go = objectOf(object);
    // A null or destroyed parent gives a null transform here, so the copy is still made, without a
    // parent.
    return go ? engine::instantiate(*go, GetTransform(parent)) : nullptr;
}

void UObjectHelper::Visit(const std::shared_ptr<engine::Object>& object,
                          const std::function<void(engine::GameObject&)>& f) {
    GameObject* go = objectOf(object);
    if (!go) return;
    // The tree as it is now: a visit that adds or removes children does not change the walk.
    std::vector<GameObjectPtr> nodes;
    // Owning pointers keep the collected objects in memory even if f destroys some of them, so the
    // isDestroyed test below can still be made on them.
    visit(go->transform(), [&nodes](Transform* t) { nodes.push_back(t->gameObject()); });
    for (const auto& node : nodes)
        if (!node->isDestroyed()) f(*node);
}

bool UObjectHelper::IsAsset(const std::shared_ptr<engine::Object>& object) {
    GameObject* go = objectOf(object);
    // Null and destroyed objects give false, so false does not prove that the object is in a
    // scene.
    return go && !go->scene().isValid();
}

std::string UObjectHelper::MakeUniqueName(const std::shared_ptr<engine::Object>& parent, const std::string& name) {
    std::vector<std::string> taken;
    // Names are compared among direct children, or among the active scene's roots; the same name
    // deeper in the tree does not count as taken.
    if (Transform* p = GetTransform(parent)) {
        for (Transform* child : p->children()) taken.push_back(child->gameObject()->name());
    } else {
        for (const auto& root : engine::Scenes::activeScene().rootGameObjects()) taken.push_back(root->name());
    }
    auto free = [&taken](const std::string& candidate) {
        return std::find(taken.begin(), taken.end(), candidate) == taken.end();
    };
    if (free(name)) return name;
    // With "Box" and "Box (1)" taken, "Box" gives "Box (2)". An existing suffix is not parsed, so
    // asking for a taken "Box (1)" tries "Box (1) (1)" next. The loop ends because the list of
    // taken names is finite.
    for (size_t n = 1;; ++n) {
        std::string candidate = name + " (" + std::to_string(n) + ")";
        if (free(candidate)) return candidate;
    }
}

std::shared_ptr<engine::Component> UObjectHelper::CopyComponent(const std::shared_ptr<engine::Component>& component,
                                                                const std::shared_ptr<engine::Object>& target) {
    GameObject* go = objectOf(target);
    // Both ends are checked first, because the component is dereferenced for the copy.
    if (!go || engine::isNull(component.get())) return nullptr;
    return go->addComponentCopy(*component);
}

engine::Transform* UObjectHelper::TempTransform() {
    // Held by its scene (it survives scene loads); the weak handle only finds it again.
    static std::weak_ptr<GameObject> temp;
    auto live = temp.lock();
    // The lock can succeed on an object that was destroyed but is still referenced somewhere, so
    // the engine's own null test decides, and it covers an expired handle too.
    if (engine::isNull(live.get())) {
        live = GameObject::create("UObjectHelper.TempTransform");
        engine::dontDestroyOnLoad(*live);
        temp = live;
    }
    // The transform keeps whatever the last user left in it, so set the values you rely on, and
    // fetch it again rather than storing the pointer.
    return live->transform();
}

bool UObjectHelper::IsNull(const std::shared_ptr<engine::Object>& object) { return engine::isNull(object); }

}  // namespace host
