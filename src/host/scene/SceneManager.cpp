#include "host/scene/SceneManager.h"

#include <algorithm>
#include <cctype>

#include "engine/scene/Scenes.h"
#include "host/scene/SceneParts.h"

namespace host {
namespace {

struct SceneState {
    std::shared_ptr<Scene> currentScene;
    std::shared_ptr<Scene> mainScene;
    std::shared_ptr<Scene> persistScene;
    std::vector<std::shared_ptr<Scene>> sceneList;
};

constinit engine::Owned<SceneState> owned{"the host scene manager", "host::SceneRuntime"};
SceneState& state() { return owned.current(); }

bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

std::vector<std::shared_ptr<Scene>>::iterator findByName(const std::string& name) {
    auto& list = state().sceneList;
    return std::find_if(list.begin(), list.end(), [&](const auto& scene) { return scene->name == name; });
}

}  // namespace

engine::OwnedPart parts::scenes() { return owned.create(); }

void SceneManager::Initialize() {
    auto& s = state();
    if (!s.currentScene) {
        engine::Scene active = engine::Scenes::activeScene();
        auto scene = std::make_shared<Scene>(active.path(), active.name());
        s.currentScene = scene;
        scene->OnLoaded(active);
        s.sceneList.push_back(scene);
    }
    if (s.persistScene) return;
    s.persistScene = s.currentScene;
}

void SceneManager::addScene(const std::string& path, engine::Scene scene) {
    if (findByName(Scene::nameOfPath(path)) != state().sceneList.end()) return;
    auto tracked = std::make_shared<Scene>(path);
    state().sceneList.push_back(tracked);
    if (tracked->OnLoaded(scene)) tracked->SetActive();
}

void SceneManager::removeScene(const std::string& path) {
    auto& list = state().sceneList;
    auto found = findByName(Scene::nameOfPath(path));
    if (found == list.end()) return;
    auto scene = *found;
    list.erase(found);
    scene->state = Scene::State::Unloaded;
    if (!list.empty() && list.back()->IsValid()) list.back()->SetActive();
}

std::shared_ptr<Scene> SceneManager::GetByName(const std::string& name) {
    auto& s = state();
    if (s.persistScene && sameNameIgnoringCase(s.persistScene->name, name)) return s.persistScene;
    for (const auto& scene : s.sceneList)
        if (sameNameIgnoringCase(scene->name, name)) return scene;
    return nullptr;
}

std::shared_ptr<Scene> SceneManager::CurrentScene() { return state().currentScene; }
std::shared_ptr<Scene> SceneManager::MainScene() { return state().mainScene; }
std::shared_ptr<Scene> SceneManager::PersistScene() { return state().persistScene; }
const std::vector<std::shared_ptr<Scene>>& SceneManager::SceneList() { return state().sceneList; }
void SceneManager::setCurrentScene(std::shared_ptr<Scene> scene) { state().currentScene = std::move(scene); }
void SceneManager::setMainScene(std::shared_ptr<Scene> scene) { state().mainScene = std::move(scene); }

}  // namespace host
