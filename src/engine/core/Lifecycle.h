#pragma once
// Internal to the engine layer: delivers the component lifecycle callbacks. The game
// object, the destroy functions and the player loop call it; nothing else should.
#include <memory>
#include <utility>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;

class Lifecycle {
public:
    // A component was added to `owner`: awake and enable it when the object is active.
    static void attached(Component& component, GameObject& owner);
    // `object` has just become active in the hierarchy: awake / enable its subtree.
    static void activated(GameObject& object);
    // `object` has just stopped being active: disable its subtree, stop its routines.
    static void deactivated(GameObject& object);
    static void setEnabled(Behaviour& behaviour, bool enabled);

    // Frame passes, in scene order, then hierarchy order, then component order.
    static void startPending();
    static void fixedUpdate();
    static void update();
    static void lateUpdate();
    static void applicationPause(bool paused);
    static void applicationQuit();

    // Runs a callback; an exception escaping it goes to the exception log.
    template <class F>
    static void guarded(F&& callback) {
        Log::guarded(std::forward<F>(callback), "unknown exception in a component callback");
    }

private:
    static void activate(Behaviour& behaviour, GameObject& owner);
    // Behaviours on objects active in the hierarchy; only live ones (enabled, onEnable
    // delivered) unless `awokenToo`.
    class Collected;
    static Collected collect(bool awokenToo);
    static void collectFrom(GameObject& object, bool awokenToo, std::vector<std::shared_ptr<Behaviour>>& out);
};

}  // namespace engine
