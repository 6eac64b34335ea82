/*
 * Builds game objects, finds them by name or path and works out whether they are active, which is
 * computed on each call and not stored. An object and its Transform are wired together first;
 * create then also makes it a root of a scene, while createDetached stops before that. Lifecycle
 * is told of a change only after the object's own state is updated, so callbacks see the new
 * state.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Layers.h"
#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneRecord.h"

namespace engine {
namespace {

// Empty parts are kept: "a//b" gives "a", "" and "b", which lets find reject such a path. The
// parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Follows `parts` (from index 1) below `start`, active objects only.
GameObject* followActive(GameObject* start, const std::vector<std::string_view>& parts) {
    Transform* current = start->transform();
    for (size_t i = 1; i < parts.size() && current; ++i) {
        Transform* next = nullptr;
        for (Transform* child : current->children())
            if (child->name() == parts[i] && child->gameObject()->activeInHierarchy()) {
                next = child;
                break;
            }
        current = next;
    }
    return current ? current->gameObject().get() : nullptr;
}

// Matches the first part here and the rest through followActive. If the rest fails, the search
// goes on below, so for "a/b" an outer "a" without a "b" does not hide a deeper "a/b". An inactive
// object ends its branch, as nothing under it can be active.
GameObject* searchActive(GameObject& object, const std::vector<std::string_view>& parts, bool anyDepth) {
    if (!object.activeInHierarchy()) return nullptr;
    if (object.name() == parts[0])
        if (auto* found = followActive(&object, parts)) return found;
    if (!anyDepth) return nullptr;
    for (Transform* child : object.transform()->children())
        if (auto* found = searchActive(*child->gameObject(), parts, true)) return found;
    return nullptr;
}

}  // namespace

GameObject::GameObject(CreateKey, std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() {
    // The Transform is shared and may outlive the object, so its raw pointer back must not be left
    // dangling.
    if (transform_) transform_->ownerRaw_ = nullptr;
}

// The weak pointer to the owner needs an existing shared pointer, so the wiring is done here and
// not in the constructor. The Transform enters the list directly, without attachComponent.
std::shared_ptr<GameObject> GameObject::makeObject(std::string name) {
    auto object = std::make_shared<GameObject>(CreateKey{}, std::move(name));
    object->transform_ = std::make_shared<Transform>();
    object->transform_->ownerRaw_ = object.get();
    object->transform_->gameObject_ = object;
    object->transform_->Object::setName(object->name());
    object->components_.push_back(object->transform_);
    return object;
}

std::shared_ptr<GameObject> GameObject::createDetached(std::string name) { return makeObject(std::move(name)); }

std::shared_ptr<GameObject> GameObject::create(std::string name) {
    auto object = makeObject(std::move(name));
    auto& scene = scene_detail::creationScene();
    object->sceneHandle_ = scene.handle;
    scene.roots.push_back(object);
    return object;
}

std::shared_ptr<GameObject> GameObject::find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    bool fromRoot = nameOrPath.front() == '/';
    auto parts = splitPath(fromRoot ? nameOrPath.substr(1) : nameOrPath);
    for (const auto& part : parts)
        if (part.empty()) return nullptr;
    for (auto* scene : scene_detail::liveScenes()) {
        auto roots = scene->roots;
        for (const auto& root : roots)
            if (auto* found = searchActive(*root, parts, !fromRoot))
                return std::static_pointer_cast<GameObject>(found->shared_from_this());
    }
    return nullptr;
}

void GameObject::setName(std::string name) {
    // The qualified call bypasses Component::setName, which would forward to this method again
    // without end.
    for (const auto& component : components_) component->Object::setName(name);
    Object::setName(std::move(name));
}

// Climbs to the root, and only the root asks for its scene. A root with no scene record is
// inactive, as is everything in a scene that is still being built.
bool GameObject::activeInHierarchy() const {
    if (!activeSelf_ || tearingDown_ || isDestroyed()) return false;
    if (Transform* parent = transform_->parent()) return parent->ownerRaw_->activeInHierarchy();
    auto* scene = scene_detail::record(sceneHandle_);
    return scene && scene->loaded && !scene->building;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || isDestroyed()) return;
    // Under an inactive parent the flag changes but both readings are false, so no callbacks go
    // out until the parent becomes active.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    if (was == now) return;
    if (now)
        Lifecycle::activated(*this);
    else
        Lifecycle::deactivated(*this);
}

bool GameObject::setLayer(int layer) {
    if (layer < 0 || layer >= Layers::count) {
        Log::error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return false;
    }
    layer_ = layer;
    return true;
}

Scene GameObject::scene() const {
    if (isDestroyed()) return {};
    const Transform* top = transform_.get();
    while (top->parent()) top = top->parent();
    return Scene(top->ownerRaw_->sceneHandle_);
}

bool GameObject::acceptsComponents() const {
    if (isDestroyed() || tearingDown_) {
        Log::error("Cannot add a component to the game object '" + name() + "': it is being destroyed.");
        return false;
    }
    return true;
}

std::shared_ptr<Component> GameObject::addComponentCopy(const Component& original) {
    if (!acceptsComponents()) return nullptr;
    auto copy = original.clone();
    if (copy) attachComponent(copy);
    return copy;
}

// Owner, name and list entry are in place before Lifecycle hears of the component, so a callback
// run from there can already reach its object and siblings.
void GameObject::attachComponent(const std::shared_ptr<Component>& component) {
    component->gameObject_ = std::static_pointer_cast<GameObject>(shared_from_this());
    component->Object::setName(name());
    components_.push_back(component);
    Lifecycle::attached(*component, *this);
}

}  // namespace engine
