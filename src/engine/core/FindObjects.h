#pragma once
// Searches of every loaded scene (in load order, then the objects that survive scene
// loads) for components by type; roots depth-first, components in order. Objects that
// are not active in the hierarchy are skipped unless includeInactive; a disabled
// component on an active object is found. Detached objects are never found.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// Root objects of the loaded scenes and of the persistent scene, in search order.
std::vector<std::shared_ptr<GameObject>> liveRootObjects();

template <class T>
std::shared_ptr<T> findObjectOfType(bool includeInactive = false) {
    for (const auto& root : liveRootObjects())
        if (auto found = root->getComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<std::shared_ptr<T>> findObjectsOfType(bool includeInactive = false) {
    std::vector<std::shared_ptr<T>> all;
    for (const auto& root : liveRootObjects()) {
        auto found = root->getComponentsInChildren<T>(includeInactive);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

}  // namespace engine
