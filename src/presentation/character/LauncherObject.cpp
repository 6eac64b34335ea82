/*
 * Walks the root objects of the don't-destroy-on-load scene and then of the scenes by index, and
 * returns the transform of the first one carrying a live component whose type name is "Launcher".
 */
#include "presentation/character/LauncherObject.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scenes.h"

namespace presentation {
namespace {

engine::Transform* launcherAmong(const engine::Scene& scene) {
    if (!scene.isValid()) return nullptr;
    // Only roots are checked; a Launcher on a child object is not found.
    for (const auto& root : scene.rootGameObjects())
        for (const auto& component : root->componentList())
            if (std::strcmp(component->typeName(), "Launcher") == 0 && !component->isDestroyed())
                return root->transform();
    return nullptr;
}

}  // namespace

engine::Transform* launcherTransform() {
    if (auto* found = launcherAmong(engine::Scenes::dontDestroyOnLoadScene())) return found;
    for (int i = 0; i < engine::Scenes::sceneCount(); ++i)
        if (auto* found = launcherAmong(engine::Scenes::sceneAt(i))) return found;
    return nullptr;
}

}  // namespace presentation
