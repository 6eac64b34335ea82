#pragma once
// One engine scene as the host tracks it: its engine handle, name, path and state.
//
// The scene root of a level (its settings object) belongs to the scene environment, which
// binds it when it arrives; until then no scene carries one, so binding a scene (OnLoaded)
// records it as loaded but never makes it the main scene.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"

namespace host {

class Scene : public std::enable_shared_from_this<Scene> {
public:
    enum class State : int32_t { Loading = 0, Loaded = 1, Unloading = 2, Unloaded = 3 };

    // The name is the file name of `path` without its extension.
    explicit Scene(std::string path);
    Scene(std::string path, std::string name);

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
    // Binds a loaded engine scene; true when the scene carries a scene root.
    bool OnLoaded(engine::Scene loaded);

    // "Assets/Levels/Forest.scene" -> "Forest".
    static std::string nameOfPath(const std::string& path);
};

}  // namespace host
