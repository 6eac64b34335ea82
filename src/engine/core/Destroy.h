#pragma once
// Destroying engine objects, and keeping objects across scene loads.
//
// Destroying a game object destroys its children and components: first onDisable for
// every enabled component of the subtree, then onDestroy for every awoken one (parents
// before children, components in order), then the objects leave the hierarchy and count
// as destroyed. Destroying a component removes it from its object. A Transform cannot be
// destroyed on its own.
#include <cstddef>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;

// At the end of the frame while the application is playing, at once otherwise.
void destroy(const std::shared_ptr<Object>& object);
// After `delaySeconds` of game time (at the end of the first frame that reaches it).
void destroy(const std::shared_ptr<Object>& object, double delaySeconds);
void destroyImmediate(const std::shared_ptr<Object>& object);

// Moves a root object (with its subtree) into the scene that survives scene loads.
// Only root objects qualify; for others a warning is logged and nothing changes.
void dontDestroyOnLoad(GameObject& object);
void dontDestroyOnLoad(Component& component);

class ObjectDestroyer {
public:
    static void destroyNow(Object& object);
    // Destroys what was queued by destroy(); called by the player loop at the end of the frame.
    static void flushPending();
    static size_t pendingCount();
    // Destroys every object of every scene (application shut-down), with callbacks.
    static void destroyAll();
    // Marks the subtree destroyed without callbacks (the engine's tear-down).
    static void discardSilently(GameObject& object);

private:
    static void destroyGameObject(GameObject& object);
    static void destroyComponent(Component& component);
};

}  // namespace engine
