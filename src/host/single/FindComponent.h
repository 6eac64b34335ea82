#pragma once
// Searches the loaded scenes (and the scene that survives scene loads) for a live
// component of a type: not destroyed, on an object that is not destroyed.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/scene/Scenes.h"

namespace host {

template <class T>
std::shared_ptr<T> findLiveComponent() {
    auto search = [](const engine::Scene& scene) -> std::shared_ptr<T> {
        if (!scene.isLoaded()) return nullptr;
        for (const auto& root : scene.rootGameObjects()) {
            for (const auto& found : root->getComponentsInChildren<T>(true))
                if (!found->isDestroyed()) return found;
        }
        return nullptr;
    };
    for (int i = 0; i < engine::Scenes::sceneCount(); ++i)
        if (auto found = search(engine::Scenes::sceneAt(i))) return found;
    return search(engine::Scenes::dontDestroyOnLoadScene());
}

}  // namespace host
