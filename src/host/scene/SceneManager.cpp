/*
 * Keeps the whole scene record in one SceneState that the static methods reach through state(), so
 * the part made by parts::scenes() must exist before they run. Initialize fills it from the start
 * scene and subscribes to the engine's active-scene notification; addScene and removeScene then
 * maintain the list and choose which scene to activate. An engine scene change comes back through
 * onActiveSceneChanged, which turns engine scenes into tracked ones by name and raises Switched.
 * Registered objects take a separate path, to the current strategy.
 */
#include "host/scene/SceneManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scenes.h"
#include "host/scene/SceneParts.h"

namespace host {
namespace {

struct SceneState {
    std::shared_ptr<Scene> currentScene;
    std::shared_ptr<Scene> mainScene;
    std::shared_ptr<Scene> persistScene;
    // In tracking order; removeScene reactivates the last entry, so the order matters.
    std::vector<std::shared_ptr<Scene>> sceneList;
    std::shared_ptr<engine::Camera> mainCamera;
    std::shared_ptr<engine::Transform> uiModel;
    std::shared_ptr<engine::RenderTexture> uiRender;
    std::shared_ptr<engine::Transform> sceneParentNode;
    std::shared_ptr<engine::Transform> scenePuppetMasterNode;
    SceneManager::SwitchEvent switched;
    SceneManager::SceneEvent loaded;
    SceneManager::SceneEvent unloaded;
    std::shared_ptr<ISceneStrategy> strategy;
    std::vector<std::shared_ptr<SceneObject>> sceneObjects;
    // The entries of sceneObjects that are also LiveObject, in the same order; AddObject and
    // RemoveObject change both lists together.
    std::vector<std::shared_ptr<LiveObject>> liveObjects;
    // Zero means not subscribed, which lets the destructor of a state that was never initialized
    // return early.
    int activeSceneSubscription = 0;

    SceneState() = default;
    SceneState(SceneState&&) = default;
    SceneState& operator=(SceneState&&) = default;
    ~SceneState() {
        // The engine's scenes outlive this part; its notification must not call a dead state.
        if (activeSceneSubscription == 0) return;
        try {
            engine::Scenes::activeSceneChanged().unsubscribe(activeSceneSubscription);
        } catch (const engine::NoOwnerError&) {
            // The engine went first: its notification went with it.
        }
    }
};

constinit engine::Owned<SceneState> owned{"the host scene manager", "host::SceneRuntime"};
SceneState& state() { return owned.current(); }

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF. Passing both end iterators makes names of different length unequal: "Cave" does not match
// "Caves".
bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// Compares case exactly, unlike GetByName; gives the list's end when nothing matches.
std::vector<std::shared_ptr<Scene>>::iterator findByName(const std::string& name) {
    auto& list = state().sceneList;
    return std::find_if(list.begin(), list.end(), [&](const auto& scene) { return scene->name == name; });
}

std::shared_ptr<engine::Transform> sharedTransform(engine::Transform* transform) {
    return transform ? std::static_pointer_cast<engine::Transform>(transform->shared_from_this()) : nullptr;
}

// The light probes are cleared on every change, even with no subscriber. A scene that is not
// tracked reaches the subscribers as null.
void onActiveSceneChanged(engine::Scene previous, engine::Scene next) {
    engine::RenderSettings::setLightProbes(nullptr);
    auto& s = state();
    if (s.switched.empty()) return;
    s.switched.raise(SceneManager::GetByName(previous.name()), SceneManager::GetByName(next.name()));
}

}  // namespace

engine::OwnedPart parts::scenes() { return owned.create(); }

void SceneManager::Initialize(engine::Transform* launcher) {
    auto& s = state();
    if (!s.currentScene) {
        engine::Scene active = engine::Scenes::activeScene();
        auto scene = std::make_shared<Scene>(active.path(), active.name());
        // Set before OnLoaded, so code run by the binding already finds a current scene.
        s.currentScene = scene;
        scene->OnLoaded(active);
        s.sceneList.push_back(scene);
    }
    // The persist scene doubles as the mark of an earlier call; without this return a repeat would
    // subscribe a second time.
    if (s.persistScene) return;
    s.persistScene = s.currentScene;

    if (engine::Transform* camera = launcher ? launcher->find("Main Camera") : nullptr)
        s.mainCamera = camera->getComponent<engine::Camera>();
    s.activeSceneSubscription = engine::Scenes::activeSceneChanged().subscribe(&onActiveSceneChanged);
    s.uiModel = sharedTransform(launcher ? launcher->find("uiModel") : nullptr);
    if (s.uiModel) {
        if (engine::Transform* uiCamera = s.uiModel->find("UIModelCamera"))
            if (auto camera = uiCamera->getComponent<engine::Camera>()) s.uiRender = camera->targetTexture;
    }
}

void SceneManager::addScene(const std::string& path, engine::Scene scene) {
    // Only the file name counts: with "A/Forest.scene" tracked, "B/Forest.scene" is ignored.
    if (findByName(Scene::nameOfPath(path)) != state().sceneList.end()) return;
    auto tracked = std::make_shared<Scene>(path);
    state().sceneList.push_back(tracked);
    // A level that fails to bind stays in the list but is not activated here.
    if (tracked->OnLoaded(scene)) tracked->SetActive();
}

void SceneManager::removeScene(const std::string& path) {
    auto& list = state().sceneList;
    auto found = findByName(Scene::nameOfPath(path));
    if (found == list.end()) return;
    auto scene = *found;
    list.erase(found);
    scene->state = Scene::State::Unloaded;
    // With Start, Forest and Cave tracked, removing Cave activates Forest; removing Forest
    // activates Cave again. If the last entry is not valid, earlier ones are not tried.
    if (!list.empty() && list.back()->IsValid()) list.back()->SetActive();
}

std::shared_ptr<Scene> SceneManager::GetByName(const std::string& name) {
    auto& s = state();
    if (s.persistScene && sameNameIgnoringCase(s.persistScene->name, name)) return s.persistScene;
    for (const auto& scene : s.sceneList)
        if (sameNameIgnoringCase(scene->name, name)) return scene;
    return nullptr;
}

void SceneManager::SetActiveMainScene() {
    if (auto main = state().mainScene) main->SetActive();
}

void SceneManager::SetStrategy(std::shared_ptr<ISceneStrategy> strategy) {
    auto& s = state();
    // A snapshot: a strategy may register or remove objects while it is told.
    auto objects = s.sceneObjects;
    // The old strategy is told that the objects leave before the new one is told that they arrive;
    // passing null just ends the observation.
    if (s.strategy)
        for (const auto& object : objects) s.strategy->OnRemoved(*object);
    s.strategy = std::move(strategy);
    if (s.strategy)
        for (const auto& object : objects) s.strategy->OnAdded(*object);
}

void SceneManager::AddObject(const std::shared_ptr<SceneObject>& object) {
    auto& s = state();
    if (!object || std::find(s.sceneObjects.begin(), s.sceneObjects.end(), object) != s.sceneObjects.end()) return;
    s.sceneObjects.push_back(object);
    if (auto live = std::dynamic_pointer_cast<LiveObject>(object)) s.liveObjects.push_back(live);
    // The local copy keeps the strategy alive if OnAdded replaces it.
    if (auto strategy = s.strategy) strategy->OnAdded(*object);
}

void SceneManager::RemoveObject(const std::shared_ptr<SceneObject>& object) {
    auto& s = state();
    auto found = std::find(s.sceneObjects.begin(), s.sceneObjects.end(), object);
    if (found == s.sceneObjects.end()) return;
    s.sceneObjects.erase(found);
    // For an object that is not a LiveObject the cast gives null, which matches nothing since this
    // list holds no nulls.
    std::erase_if(s.liveObjects, [&](const auto& live) { return live.get() == dynamic_cast<LiveObject*>(object.get()); });
    if (auto strategy = s.strategy) strategy->OnRemoved(*object);
}

const std::shared_ptr<ISceneStrategy>& SceneManager::sceneStrategy() { return state().strategy; }
// A reference to the live list: a caller that may trigger AddObject or RemoveObject while looping
// needs a copy, since either can invalidate iterators.
const std::vector<std::shared_ptr<SceneObject>>& SceneManager::sceneObjectList() { return state().sceneObjects; }
const std::vector<std::shared_ptr<LiveObject>>& SceneManager::liveObjectList() { return state().liveObjects; }

std::shared_ptr<Scene> SceneManager::CurrentScene() { return state().currentScene; }
std::shared_ptr<Scene> SceneManager::MainScene() { return state().mainScene; }
std::shared_ptr<Scene> SceneManager::PersistScene() { return state().persistScene; }
const std::vector<std::shared_ptr<Scene>>& SceneManager::SceneList() { return state().sceneList; }

// The slot keeps its pointer after the camera is destroyed, so the flag is tested on each call.
std::shared_ptr<engine::Camera> SceneManager::MainCamera() {
    auto& camera = state().mainCamera;
    return camera && !camera->isDestroyed() ? camera : nullptr;
}
void SceneManager::setMainCamera(std::shared_ptr<engine::Camera> camera) { state().mainCamera = std::move(camera); }
std::shared_ptr<engine::Transform> SceneManager::_uiModel() { return state().uiModel; }
std::shared_ptr<engine::RenderTexture> SceneManager::_uiRender() { return state().uiRender; }
std::shared_ptr<engine::Transform>& SceneManager::SceneParentNode() { return state().sceneParentNode; }
std::shared_ptr<engine::Transform>& SceneManager::ScenePuppetMasterNode() { return state().scenePuppetMasterNode; }

SceneManager::SwitchEvent& SceneManager::Switched() { return state().switched; }
SceneManager::SceneEvent& SceneManager::Loaded() { return state().loaded; }
SceneManager::SceneEvent& SceneManager::Unloaded() { return state().unloaded; }

void SceneManager::setCurrentScene(std::shared_ptr<Scene> scene) { state().currentScene = std::move(scene); }
void SceneManager::setMainScene(std::shared_ptr<Scene> scene) { state().mainScene = std::move(scene); }

}  // namespace host
