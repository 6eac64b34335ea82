#include "host/game/UObjectHelper.h"

#include <functional>

#include "engine/core/Destroy.h"

namespace host {
namespace {

using engine::GameObject;
using engine::Transform;

GameObject* objectOf(const std::shared_ptr<engine::Object>& object) {
    if (engine::isNull(object)) return nullptr;
    if (auto* go = dynamic_cast<GameObject*>(object.get())) return go;
    if (auto* component = dynamic_cast<engine::Component*>(object.get())) {
        auto owner = component->gameObject();
        return owner && !owner->isDestroyed() ? owner.get() : nullptr;
    }
    return nullptr;
}

std::shared_ptr<GameObject> shared(GameObject* go) {
    return go ? std::static_pointer_cast<GameObject>(go->shared_from_this()) : nullptr;
}

GameObject* ownerOf(Transform* t) { return t ? t->gameObject().get() : nullptr; }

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
    c->transform()->setParent(p ? p->transform() : nullptr, worldPositionStays);
}

void UObjectHelper::AttachNormalized(const std::shared_ptr<engine::Object>& child,
                                     const std::shared_ptr<engine::Object>& parent) {
    Attach(child, parent, false);
    Normalize(child);
}

void UObjectHelper::Normalize(const std::shared_ptr<engine::Object>& object) {
    if (Transform* t = GetTransform(object)) {
        t->setLocalPosition(glm::vec3(0));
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
    return t ? shared(ownerOf(t->find(path))) : nullptr;
}

UObjectHelper::GameObjectPtr UObjectHelper::FindChildByName(const std::shared_ptr<engine::Object>& object,
                                                            const std::string& name) {
    Transform* t = GetTransform(object);
    if (!t) return nullptr;
    std::function<Transform*(Transform*)> search = [&](Transform* node) -> Transform* {
        for (Transform* child : node->children()) {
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

bool UObjectHelper::IsNull(const std::shared_ptr<engine::Object>& object) { return engine::isNull(object); }

}  // namespace host
