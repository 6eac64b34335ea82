#pragma once
// Components live on exactly one game object. Behaviour is the component with a life:
// an enabled flag, the lifecycle callbacks and routines.
//
// Lifecycle (driven by the game object, the destroy functions and the player loop):
// - awake() once, when the component is on an object that is active in the hierarchy
//   (at once when added to one, else when the object first becomes active);
// - onEnable() right after, and each time it becomes enabled and active again;
// - start() once, before its first update (a component added during a frame gets it
//   before the next update it receives); fixedUpdate / update / lateUpdate run only on
//   started, enabled components of active objects;
// - onDisable() when it is disabled, its object deactivated, or it is destroyed;
// - onDestroy() when destroyed, after onDisable, for components that were awoken;
// - onApplicationPause(bool) / onApplicationQuit() on awoken components of active objects.
// An exception escaping a callback is written to the exception log; the frame goes on.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/time/Routines.h"

namespace engine {

class CopiedTree;
class GameObject;
class Transform;

class Component : public Object {
public:
    const char* typeName() const override { return "Component"; }

    // The owning game object; null once the object is gone.
    std::shared_ptr<GameObject> gameObject() const;
    // The owning object's transform; null for a destroyed component.
    Transform* transform() const;
    // A component's name is its game object's name.
    void setName(std::string name) override;

    template <class T>
    std::shared_ptr<T> getComponent() const;

    // A copy of this component's settings for instantiate(); components that return null
    // (the default) are left out of copies. The copy is attached by instantiate.
    virtual std::shared_ptr<Component> clone() const { return nullptr; }
    // After the whole subtree is copied: lets `copy` point at the copies of the objects this
    // component refers to inside the copied subtree (a skinned mesh's bones); references
    // outside it stay as they are, as in the engine.
    virtual void copyReferences(Component& copy, const CopiedTree& tree) const {
        (void)copy;
        (void)tree;
    }

    // This component as a behaviour, or null: the frame loop asks it of every component
    // several times a frame, where a dynamic_cast would cost a type-tree walk each time.
    virtual class Behaviour* asBehaviour() { return nullptr; }
    Component* asComponent() final { return this; }

protected:
    Component() = default;

private:
    std::weak_ptr<GameObject> gameObject_;
    friend class GameObject;
    friend class ObjectDestroyer;
    friend class Instantiator;
};

class Behaviour : public Component {
public:
    const char* typeName() const override { return "Behaviour"; }
    Behaviour* asBehaviour() final { return this; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and its onEnable delivered.
    bool isActiveAndEnabled() const { return live_; }

    // Starts a routine owned by this behaviour. Fails (logged, empty handle, the routine
    // never runs) when the game object is inactive or the behaviour destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& routine);
    void stopAllRoutines();

protected:
    Behaviour() = default;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) { (void)paused; }
    virtual void onApplicationQuit() {}

private:
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable delivered and not yet undone by onDisable
    bool started_ = false;
    bool destroyDelivered_ = false;
    std::vector<RoutineHandle> routines_;
    friend class Lifecycle;
    friend class ObjectDestroyer;
    friend class Instantiator;
};

}  // namespace engine
