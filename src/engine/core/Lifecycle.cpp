#include "engine/core/Lifecycle.h"

#include "engine/core/GameObject.h"
#include "engine/scene/SceneRecord.h"

namespace engine {
namespace {

// Components started in start() may add more; they start in the same pass, up to a bound
// that stops a component that keeps adding starters from hanging the frame.
constexpr int maxStartRounds = 16;

// A snapshot of one object's components or children for a walk whose callbacks may change
// them. Its storage goes back to a free list when the walk leaves the object, so activating
// and deactivating objects again and again allocates nothing once the lists have grown.
template <class T>
class Snapshot {
public:
    explicit Snapshot(const std::vector<std::shared_ptr<T>>& items) {
        auto& free = spares();
        if (!free.empty()) {
            list_ = std::move(free.back());
            free.pop_back();
        }
        list_.assign(items.begin(), items.end());
    }
    ~Snapshot() {
        list_.clear();
        if (list_.capacity() != 0 && spares().size() < kMaxSpares) spares().push_back(std::move(list_));
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

private:
    static constexpr size_t kMaxSpares = 64;  // one per level of a deep hierarchy
    static std::vector<std::vector<std::shared_ptr<T>>>& spares() {
        // Never destroyed: a walk may still end while the process exits.
        static auto* free = new std::vector<std::vector<std::shared_ptr<T>>>();
        return *free;
    }
    std::vector<std::shared_ptr<T>> list_;
};

}  // namespace

void Lifecycle::activate(Behaviour& behaviour, GameObject& owner) {
    if (behaviour.isDestroyed()) return;
    if (!behaviour.awoken_) {
        behaviour.awoken_ = true;
        guarded([&] { behaviour.awake(); });
    }
    if (behaviour.isDestroyed() || !behaviour.enabled_ || behaviour.live_ || !owner.activeInHierarchy()) return;
    behaviour.live_ = true;
    guarded([&] { behaviour.onEnable(); });
}

void Lifecycle::attached(Component& component, GameObject& owner) {
    auto* behaviour = component.asBehaviour();
    if (behaviour && owner.activeInHierarchy()) activate(*behaviour, owner);
}

void Lifecycle::activated(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : Snapshot<Component>(object.components_))
        if (auto* behaviour = component->asBehaviour()) activate(*behaviour, object);
    for (const auto& child : Snapshot<GameObject>(object.transform_->children_))
        if (child->activeSelf_ && !child->isDestroyed()) activated(*child);
}

void Lifecycle::deactivated(GameObject& object) {
    for (const auto& component : Snapshot<Component>(object.components_)) {
        auto* behaviour = component->asBehaviour();
        if (!behaviour) continue;
        behaviour->stopAllRoutines();
        if (!behaviour->live_) continue;
        behaviour->live_ = false;
        guarded([&] { behaviour->onDisable(); });
    }
    for (const auto& child : Snapshot<GameObject>(object.transform_->children_))
        if (child->activeSelf_) deactivated(*child);
}

void Lifecycle::setEnabled(Behaviour& behaviour, bool enabled) {
    if (behaviour.enabled_ == enabled) return;
    behaviour.enabled_ = enabled;
    if (behaviour.isDestroyed()) return;
    auto owner = behaviour.gameObject();
    if (!owner) return;
    if (enabled) {
        if (owner->activeInHierarchy()) activate(behaviour, *owner);
    } else if (behaviour.live_) {
        behaviour.live_ = false;
        guarded([&] { behaviour.onDisable(); });
    }
}

void Lifecycle::collectFrom(GameObject& object, bool awokenToo, std::vector<std::shared_ptr<Behaviour>>& out) {
    if (!object.activeSelf_ || object.tearingDown_ || object.isDestroyed()) return;
    for (const auto& component : object.components_) {
        Behaviour* behaviour = component->asBehaviour();
        if (behaviour && (behaviour->live_ || (awokenToo && behaviour->awoken_)))
            out.emplace_back(component, behaviour);  // shares the component's ownership
    }
    for (const auto& child : object.transform_->children_) collectFrom(*child, awokenToo, out);
}

// The list of one walk. Its storage goes back to a free list when the walk ends, so the
// walks of a frame reuse it instead of allocating; a walk started inside another's callbacks
// takes a list of its own.
class Lifecycle::Collected {
public:
    Collected() {
        auto& free = spares();
        if (free.empty()) return;
        list_ = std::move(free.back());
        free.pop_back();
    }
    Collected(Collected&& other) noexcept : list_(std::move(other.list_)) {}
    ~Collected() {
        list_.clear();
        if (list_.capacity() != 0 && spares().size() < kMaxSpares) spares().push_back(std::move(list_));
    }
    Collected(const Collected&) = delete;
    Collected& operator=(const Collected&) = delete;

    std::vector<std::shared_ptr<Behaviour>>& list() { return list_; }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

private:
    static constexpr size_t kMaxSpares = 4;
    static std::vector<std::vector<std::shared_ptr<Behaviour>>>& spares() {
        // Never destroyed: a walk may still end while the process exits.
        static auto* free = new std::vector<std::vector<std::shared_ptr<Behaviour>>>();
        return *free;
    }
    std::vector<std::shared_ptr<Behaviour>> list_;
};

// Collecting runs no behaviour code, so the scene and root lists cannot change under it and
// are walked in place; the list returned keeps each behaviour alive while its callbacks run.
Lifecycle::Collected Lifecycle::collect(bool awokenToo) {
    static std::vector<scene_detail::SceneRecord*> scenes;
    scene_detail::liveScenes(scenes);
    Collected out;
    for (auto* scene : scenes)
        for (const auto& root : scene->roots) collectFrom(*root, awokenToo, out.list());
    return out;
}

void Lifecycle::startPending() {
    for (int round = 0; round < maxStartRounds; ++round) {
        bool any = false;
        for (const auto& behaviour : collect(false)) {
            if (behaviour->started_ || !behaviour->live_ || behaviour->isDestroyed()) continue;
            any = true;
            behaviour->started_ = true;
            guarded([&] { behaviour->start(); });
        }
        if (!any) return;
    }
}

void Lifecycle::fixedUpdate() {
    for (const auto& behaviour : collect(false))
        if (behaviour->live_ && behaviour->started_ && !behaviour->isDestroyed())
            guarded([&] { behaviour->fixedUpdate(); });
}

void Lifecycle::update() {
    for (const auto& behaviour : collect(false))
        if (behaviour->live_ && behaviour->started_ && !behaviour->isDestroyed())
            guarded([&] { behaviour->update(); });
}

void Lifecycle::lateUpdate() {
    for (const auto& behaviour : collect(false))
        if (behaviour->live_ && behaviour->started_ && !behaviour->isDestroyed())
            guarded([&] { behaviour->lateUpdate(); });
}

void Lifecycle::applicationPause(bool paused) {
    for (const auto& behaviour : collect(true))
        if (!behaviour->isDestroyed()) guarded([&] { behaviour->onApplicationPause(paused); });
}

void Lifecycle::applicationQuit() {
    for (const auto& behaviour : collect(true))
        if (!behaviour->isDestroyed()) guarded([&] { behaviour->onApplicationQuit(); });
}

}  // namespace engine
