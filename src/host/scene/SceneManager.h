#pragma once
// The host's record of the engine scenes that are loaded: the start scene in which the
// Launcher lives (the persist scene), the scene made active last (the current scene), the
// last scene whose root carried a scene root (the main scene) and the levels that the
// script-facing loader reports as it loads and unloads them additively. It also holds the
// host's persistent main camera, the objects that render 3D models for the user interface,
// the scene-change notification and the registry of scene objects. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "host/scene/Scene.h"
#include "host/scene/SceneObject.h"

namespace host {

class SceneManager {
public:
    using SceneEvent = engine::Event<std::shared_ptr<Scene>>;
    using SwitchEvent = engine::Event<std::shared_ptr<Scene>, std::shared_ptr<Scene>>;

    // Start-up: the engine's active scene becomes the current scene and the persist scene;
    // the Launcher's children "Main Camera" and "uiModel"/"UIModelCamera" give the main
    // camera and the UI model objects; the engine's active-scene changes are followed.
    // A second call changes nothing.
    static void Initialize(engine::Transform* launcher = nullptr);

    // Tracks a loaded level under the file name of `path`; a name already tracked is ignored.
    // The level becomes active when binding it succeeds.
    static void addScene(const std::string& path, engine::Scene scene);
    // Forgets the level of that name (Unloaded); the last tracked scene becomes active
    // again when it is valid.
    static void removeScene(const std::string& path);
    // The persist scene when its name matches, else the first tracked scene of that name;
    // names compare ignoring case.
    static std::shared_ptr<Scene> GetByName(const std::string& name);
    static void SetActiveMainScene();

    static void SetStrategy(std::shared_ptr<ISceneStrategy> strategy);
    static void AddObject(const std::shared_ptr<SceneObject>& object);
    static void RemoveObject(const std::shared_ptr<SceneObject>& object);
    static const std::shared_ptr<ISceneStrategy>& sceneStrategy();
    static const std::vector<std::shared_ptr<SceneObject>>& sceneObjectList();
    static const std::vector<std::shared_ptr<LiveObject>>& liveObjectList();

    static std::shared_ptr<Scene> CurrentScene();
    static std::shared_ptr<Scene> MainScene();
    static std::shared_ptr<Scene> PersistScene();
    static const std::vector<std::shared_ptr<Scene>>& SceneList();

    static std::shared_ptr<engine::Camera> MainCamera();
    static void setMainCamera(std::shared_ptr<engine::Camera> camera);
    static std::shared_ptr<engine::Transform> _uiModel();
    static std::shared_ptr<engine::RenderTexture> _uiRender();
    // Slots for the scripts; the manager does not fill them.
    static std::shared_ptr<engine::Transform>& SceneParentNode();
    static std::shared_ptr<engine::Transform>& ScenePuppetMasterNode();

    // Raised when the engine's active scene changes, with the tracked previous and new scenes.
    static SwitchEvent& Switched();
    // Slots the scripts may fill; the manager does not raise them.
    static SceneEvent& Loaded();
    static SceneEvent& Unloaded();

    static void setCurrentScene(std::shared_ptr<Scene> scene);
    static void setMainScene(std::shared_ptr<Scene> scene);
};

}  // namespace host
