/*
 * Destroys objects at once or at the end of the frame. While playing, destroy() queues them,
 * delayed ones with a due time, and flushPending drains the queue into destroyNow, which picks the
 * path for game objects, components and other objects. A game object first has its callbacks run
 * over the whole subtree, then leaves its parent or scene, and is marked destroyed last. The flags
 * live_ and destroyDelivered_ are changed before the callback they guard, so user code that
 * destroys more on the way causes no second delivery.
 */
#include "engine/core/Destroy.h"

#include <vector>

#include "engine/EngineParts.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneRecord.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// onDestroy may queue further destruction; it is handled in the same flush, within bounds.
constexpr int maxFlushRounds = 8;

struct Delayed {
    double due;
    std::shared_ptr<Object> object;
};

struct Queue {
    std::vector<std::shared_ptr<Object>> pending;
    std::vector<Delayed> delayed;
};

constinit Owned<Queue> owned{"the destruction queue", "engine::EngineRuntime"};
Queue& queue() { return owned.current(); }

template <class F>
void forSubtree(GameObject& object, F&& visit) {
    visit(object);
    for (Transform* child : object.transform()->children())
        if (auto owner = child->gameObject()) forSubtree(*owner, visit);
}

}  // namespace

OwnedPart parts::destroyer() { return owned.create(); }

void destroy(const std::shared_ptr<Object>& object) {
    if (isNull(object)) return;
    if (!Application::isPlaying()) {
        ObjectDestroyer::destroyNow(*object);
        return;
    }
    // The queue shares ownership, so the object lives until the flush. It may be queued twice; the
    // flush skips an entry that is already destroyed.
    queue().pending.push_back(object);
}

void destroy(const std::shared_ptr<Object>& object, double delaySeconds) {
    // Outside play the delay is ignored and the object goes at once.
    if (delaySeconds <= 0 || !Application::isPlaying()) {
        destroy(object);
        return;
    }
    if (isNull(object)) return;
    // Queued at game time 10 with a delay of 2.5, the entry is due at 12.5.
    queue().delayed.push_back({Time::time() + delaySeconds, object});
}

void destroyImmediate(const std::shared_ptr<Object>& object) {
    if (!isNull(object)) ObjectDestroyer::destroyNow(*object);
}

void dontDestroyOnLoad(GameObject& object) {
    if (object.isDestroyed()) return;
    if (object.transform()->parent()) {
        Log::warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    auto& target = scene_detail::persistentScene();
    auto* current = scene_detail::record(object.scene().handle());
    if (current == &target) return;
    // Leaving the old scene may drop the last other reference; this one holds the object until the
    // persistent scene does.
    auto keep = std::static_pointer_cast<GameObject>(object.shared_from_this());
    // Read before the move, because the answer depends on the scene handle that changes below.
    bool wasActive = object.activeInHierarchy();
    if (current) scene_detail::removeRoot(*current, &object);
    target.roots.push_back(keep);
    object.sceneHandle_ = target.handle;
    if (!wasActive && object.activeInHierarchy()) Lifecycle::activated(object);  // a detached object
}

void dontDestroyOnLoad(Component& component) {
    if (auto owner = component.gameObject()) dontDestroyOnLoad(*owner);
}

void ObjectDestroyer::destroyNow(Object& object) {
    if (object.isDestroyed()) return;
    if (auto* gameObject = object.asGameObject()) {
        destroyGameObject(*gameObject);
    } else if (auto* component = object.asComponent()) {
        if (dynamic_cast<Transform*>(component)) {
            Log::error("Can't destroy Transform component of '" + component->name() +
                       "'. If you want to destroy the game object, please call 'Destroy' on the game object "
                       "instead. Destroying the transform component is not allowed.");
            return;
        }
        destroyComponent(*component);
    } else {
        object.markDestroyed();
    }
}

void ObjectDestroyer::destroyComponent(Component& component) {
    // Erasing the component from its owner may drop the last other reference, and markDestroyed
    // still has to run on it.
    auto keep = component.shared_from_this();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        if (behaviour->live_) {
            // Cleared first: if onDisable destroys this same component, the nested call finds the
            // flag down and does not deliver onDisable again.
            behaviour->live_ = false;
            Lifecycle::guarded([&] { behaviour->onDisable(); });
        }
        behaviour->stopAllRoutines();
        if (behaviour->awoken_ && !behaviour->destroyDelivered_) {
            behaviour->destroyDelivered_ = true;
            Lifecycle::guarded([&] { behaviour->onDestroy(); });
        }
    }
    // Done after the callbacks, so during them the component can still be found through its owner.
    if (auto owner = component.gameObject_.lock())
        std::erase_if(owner->components_, [&](const auto& c) { return c.get() == &component; });
    component.markDestroyed();
}

void ObjectDestroyer::destroyGameObject(GameObject& object) {
    // A callback that destroys this object or one below it again ends here, since the whole
    // subtree is flagged before the first callback.
    if (object.tearingDown_) return;
    auto keep = object.shared_from_this();

    // From here on every node counts as inactive and addComponent refuses, so callbacks cannot add
    // components to a dying subtree.
    forSubtree(object, [](GameObject& node) { node.tearingDown_ = true; });

    forSubtree(object, [](GameObject& node) {
        // components() returns a copy, so a callback may destroy a sibling component without
        // breaking the loop; the sibling's live_ is then false and it is passed over.
        for (const auto& component : node.components()) {
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            if (!behaviour || !behaviour->live_) continue;
            behaviour->live_ = false;
            Lifecycle::guarded([&] { behaviour->onDisable(); });
        }
    });
    forSubtree(object, [](GameObject& node) {
        for (const auto& component : node.components()) {
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            if (!behaviour) continue;
            behaviour->stopAllRoutines();
            if (behaviour->awoken_ && !behaviour->destroyDelivered_) {
                behaviour->destroyDelivered_ = true;
                Lifecycle::guarded([&] { behaviour->onDestroy(); });
            }
        }
    });

    Transform* transform = object.transform();
    // A child is listed only by its parent and a root only by its scene, so just one of the two
    // has to let go.
    if (transform->parent_) {
        transform->parent_->removeChild(&object);
        transform->parent_ = nullptr;
    } else if (auto* scene = scene_detail::record(object.sceneHandle_)) {
        scene_detail::removeRoot(*scene, &object);
    }
    discardSilently(object);
}

// Works from the leaves up: the children are detached and marked destroyed before this object is.
// When destroyGameObject calls it, the callbacks have already run; called directly, live_ is
// simply dropped with no onDisable.
void ObjectDestroyer::discardSilently(GameObject& object) {
    auto keep = object.shared_from_this();
    object.tearingDown_ = true;
    auto children = std::move(object.transform_->children_);
    object.transform_->children_.clear();
    for (const auto& child : children) {
        child->transform_->parent_ = nullptr;
        discardSilently(*child);
    }
    for (const auto& component : object.components_) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
            behaviour->live_ = false;
            behaviour->stopAllRoutines();
        }
        component->markDestroyed();
    }
    object.components_.clear();
    object.markDestroyed();
}

void ObjectDestroyer::flushPending() {
    auto& q = queue();
    if (!q.delayed.empty()) {
        double now = Time::time();
        std::vector<Delayed> waiting;
        for (auto& entry : q.delayed) {
            // Ten deltas of 0.1 add up to 0.9999999999999999 in doubles; the margin lets an entry
            // due at 1.0 go on that frame and not one later.
            if (entry.due <= now + 1e-9)  // sums of frame deltas fall a hair short
                q.pending.push_back(std::move(entry.object));
            else
                waiting.push_back(std::move(entry));
        }
        q.delayed = std::move(waiting);
    }
    // Objects queued by callbacks land in the emptied list and go in the next round. What is left
    // after the last round stays queued for the next flush, so callbacks that keep queuing more
    // cannot hold up the frame forever.
    for (int round = 0; round < maxFlushRounds && !q.pending.empty(); ++round) {
        auto batch = std::move(q.pending);
        q.pending.clear();
        for (const auto& object : batch)
            if (!object->isDestroyed()) destroyNow(*object);
    }
}

size_t ObjectDestroyer::pendingCount() { return queue().pending.size() + queue().delayed.size(); }

void ObjectDestroyer::destroyAll() {
    for (auto* scene : scene_detail::liveScenes()) {
        // Copied because destroyNow takes each root out of scene->roots.
        auto roots = scene->roots;
        for (const auto& root : roots) destroyNow(*root);
    }
    // Cleared last, so that whatever the callbacks above queued is dropped too.
    queue().pending.clear();
    queue().delayed.clear();
}

}  // namespace engine
