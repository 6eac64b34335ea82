#pragma once
// One engine scene as the host tracks it: its scene root, engine handle, name, path and
// state. Binding a loaded level (OnLoaded) finds the root object that carries the scene
// root, makes the scene the manager's main scene, hands the level camera's settings to the
// host's main camera and removes the level camera. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "host/scene/SceneRootBase.h"

namespace host {

class Scene : public std::enable_shared_from_this<Scene> {
public:
    enum class State : int32_t { Loading = 0, Loaded = 1, Unloading = 2, Unloaded = 3 };

    // The name is the file name of `path` without its extension.
    explicit Scene(std::string path);
    Scene(std::string path, std::string name);

    std::shared_ptr<SceneRootBase> Root;
    engine::Scene scene;
    std::string name;
    std::string path;
    State state = State::Loading;

    const std::string& Name() const { return name; }
    const std::string& Path() const { return path; }

    // Makes this the manager's current scene and the engine's active scene.
    void SetActive();
    // Loaded, with a scene root, and valid and loaded in the engine.
    bool IsValid() const;
    // Binds a loaded engine scene; true when one of its root objects carries the scene root.
    bool OnLoaded(engine::Scene loaded);

    // "Assets/Levels/Forest.scene" -> "Forest".
    static std::string nameOfPath(const std::string& path);

private:
    void takeLevelCamera();
};

}  // namespace host
