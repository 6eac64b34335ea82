#pragma once
// The host's record of the engine scenes that are loaded: the start scene in which the
// Launcher lives (the persist scene), the scene made active last (the current scene) and
// the levels that the script-facing loader reports as it loads and unloads them
// additively. Main thread only.
//
// This is the part the loader and the boot need; the cameras, the UI model objects, the
// scene-change notification and the scene objects arrive with the rest of the manager.
#include <memory>
#include <string>
#include <vector>

#include "host/scene/Scene.h"

namespace host {

class SceneManager {
public:
    // Start-up: the engine's active scene becomes the current scene and the persist scene.
    // A second call changes nothing.
    static void Initialize();

    // Tracks a loaded level under the file name of `path`; a name already tracked is ignored.
    // The level becomes active when binding it succeeds.
    static void addScene(const std::string& path, engine::Scene scene);
    // Forgets the level of that name (Unloaded); the last tracked scene becomes active
    // again when it is valid.
    static void removeScene(const std::string& path);
    // The persist scene when its name matches, else the first tracked scene of that name;
    // names compare ignoring case.
    static std::shared_ptr<Scene> GetByName(const std::string& name);

    static std::shared_ptr<Scene> CurrentScene();
    static std::shared_ptr<Scene> MainScene();
    static std::shared_ptr<Scene> PersistScene();
    static const std::vector<std::shared_ptr<Scene>>& SceneList();

    static void setCurrentScene(std::shared_ptr<Scene> scene);
    static void setMainScene(std::shared_ptr<Scene> scene);
};

}  // namespace host
