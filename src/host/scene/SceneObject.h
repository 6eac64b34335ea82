#pragma once
// The extension point through which objects of a scene are registered with a strategy that
// observes them (SceneManager::SetStrategy, AddObject). The host ships no implementation.
#include "engine/core/Transform.h"

namespace host {

class SceneObject {
public:
    virtual ~SceneObject() = default;
    // The engine transform that represents the object.
    virtual engine::Transform* Graph() const = 0;
};

class LiveObject : public SceneObject {
public:
    virtual bool IsAlive() const = 0;
    virtual void OnUpdating() = 0;
};

class ISceneStrategy {
public:
    virtual ~ISceneStrategy() = default;
    virtual void OnAdded(SceneObject& object) = 0;
    virtual void OnRemoved(SceneObject& object) = 0;
    virtual void OnUpdating() = 0;
};

}  // namespace host
