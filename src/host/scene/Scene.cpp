#include "host/scene/Scene.h"

#include "engine/scene/Scenes.h"
#include "host/scene/SceneManager.h"

namespace host {

Scene::Scene(std::string scenePath) : name(nameOfPath(scenePath)), path(std::move(scenePath)) {}

Scene::Scene(std::string scenePath, std::string sceneName) : name(std::move(sceneName)), path(std::move(scenePath)) {}

std::string Scene::nameOfPath(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

void Scene::SetActive() {
    SceneManager::setCurrentScene(shared_from_this());
    if (scene.isValid()) engine::Scenes::setActiveScene(scene);
}

bool Scene::IsValid() const {
    // No scene root exists yet (see the header), so no scene is fully valid.
    return false;
}

bool Scene::OnLoaded(engine::Scene loaded) {
    scene = loaded;
    state = State::Loaded;
    // Without a scene root a level is tracked but not bound.
    return false;
}

}  // namespace host
