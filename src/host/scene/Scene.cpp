/*
 * Ties a loaded engine scene to its SceneRootBase component and to the host's scene bookkeeping.
 * OnLoaded records the engine scene, finds the root component, registers this as the main scene,
 * takes over the level camera's settings and finally links the root back to this object. The
 * object must be owned by a shared_ptr before SetActive or OnLoaded runs, since both hand out
 * shared_from_this.
 */
#include "host/scene/Scene.h"

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scenes.h"
#include "host/scene/SceneManager.h"

namespace host {

// Members are initialised in declaration order, so name must stay declared before path; otherwise
// nameOfPath would read a string already moved from.
Scene::Scene(std::string scenePath) : name(nameOfPath(scenePath)), path(std::move(scenePath)) {}

Scene::Scene(std::string scenePath, std::string sceneName) : name(std::move(sceneName)), path(std::move(scenePath)) {}

std::string Scene::nameOfPath(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    // Cuts at the last dot: "maps/city.day.scene" gives "city.day". A leading dot is kept, so
    // ".scene" stays ".scene".
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

void Scene::SetActive() {
    SceneManager::setCurrentScene(shared_from_this());
    if (scene.isValid()) engine::Scenes::setActiveScene(scene);
}

bool Scene::IsValid() const {
    // The state alone is not enough, because OnLoaded sets Loaded even when it then returns false.
    return state == State::Loaded && Root && !Root->isDestroyed() && scene.isValid() && scene.isLoaded();
}

bool Scene::OnLoaded(engine::Scene loaded) {
    scene = loaded;
    state = State::Loaded;
    // The newly loaded level supplies its own probes.
    engine::RenderSettings::setLightProbes(nullptr);
    if (!loaded.isValid()) return false;

    auto roots = loaded.rootGameObjects();
    if (roots.size() > 1)
        engine::Log::warning("The scene can only have one root node(SceneRoot), others will be destroyed.");
    for (const auto& object : roots) {
        if (!Root) Root = object->getComponent<SceneRootBase>();
        // Once Root is set, just its own object passes; a root object that comes earlier without
        // the component, or later, is skipped.
        if (!Root || Root->gameObject() != object) {
            engine::Log::warning("Discard root gameObject : " + object->name());
            continue;
        }
        SceneManager::setMainScene(shared_from_this());
        takeLevelCamera();
    }
    if (!Root) return false;
    Root->setScene(shared_from_this());
    return true;
}

// A level renders through the host's persistent camera; its own camera only carries settings.
void Scene::takeLevelCamera() {
    auto levelCamera = Root->levelCamera();
    if (!levelCamera) {
        engine::Log::error("当前地图mainCamera未拖到SceneRoot中");
        return;
    }
    if (auto main = SceneManager::MainCamera()) {
        main->backgroundColor = levelCamera->backgroundColor;
        main->transparencySortMode = levelCamera->transparencySortMode;
        main->rect = levelCamera->rect;
    }
    // Destroyed after its settings are copied, together with the other components on that object,
    // and also when there was no host camera to copy them to.
    if (auto object = levelCamera->gameObject()) engine::destroy(object);
}

}  // namespace host
