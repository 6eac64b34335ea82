#pragma once
// The single-instance component patterns. A manager component names itself:
//   class Launcher : public host::SingletonComponent<Launcher> { ... };
// Instance(): the registered one; else a live component of the type found in the loaded
// scenes; else a new engine object named after the type with the component added.
// When such a component awakes it survives scene loads, and registers itself unless
// another instance is registered, in which case it destroys itself (the component only).
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "host/single/FindComponent.h"

namespace host {

template <class T, bool Locked = false>
class SingletonComponent : public engine::Behaviour {
public:
    static std::shared_ptr<T> Instance() {
        if constexpr (Locked) {
            std::lock_guard lock(mutex_);
            return find();
        } else {
            return find();
        }
    }
    // The content system spells its accessor in lower case.
    static std::shared_ptr<T> instance() { return Instance(); }
    // The registered instance only (no search, no creation).
    static std::shared_ptr<T> Registered() {
        auto p = instance_.lock();
        return p && !p->isDestroyed() ? p : nullptr;
    }
    bool isRegisteredInstance() const { return Registered().get() == static_cast<const T*>(this); }

protected:
    void awake() override {
        if (auto go = gameObject()) engine::dontDestroyOnLoad(*go);
        auto registered = Registered();
        if (!registered) {
            instance_ = std::static_pointer_cast<T>(shared_from_this());
            onRegistered();
        } else if (registered.get() != static_cast<T*>(this)) {
            engine::destroy(shared_from_this());
        }
    }
    // The host-shell pattern lets a derived class extend the start step.
    virtual void onRegistered() {}

    void onDestroy() override {
        if (isRegisteredInstance()) instance_.reset();
    }

private:
    static std::shared_ptr<T> find() {
        if (auto registered = Registered()) return registered;
        if (auto live = findLiveComponent<T>()) return live;
        auto object = engine::GameObject::create(T::kTypeName);
        return object->template addComponent<T>();
    }

    static inline std::weak_ptr<T> instance_;
    static inline std::mutex mutex_;
};

// The content system's variant: the whole accessor runs under a per-type lock.
template <class T>
using ContentSingletonComponent = SingletonComponent<T, true>;

}  // namespace host
