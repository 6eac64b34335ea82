#pragma once
// The engine's scene registry: loaded scenes in load order, the active scene (where new
// objects go), the scene of objects that survive scene loads, and loading and unloading
// through pluggable loaders. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scenes {
public:
    // An empty loaded scene. Refused (logged, invalid scene) when the name is empty or a
    // loaded scene already has it. When no scene is active it becomes the active one.
    static Scene createScene(std::string name, std::string path = "");

    static Scene activeScene();
    // Refused (false) for scenes that are not loaded and for the persistent scene.
    static bool setActiveScene(Scene scene);

    // Loaded scenes (also those whose content is being built), without the persistent one.
    static int sceneCount();
    static Scene sceneAt(int index);  // invalid out of range
    // The first loaded scene of that name; paths are looked up by getSceneByPath only.
    static Scene getSceneByName(std::string_view name);
    static Scene getSceneByPath(std::string_view path);
    // The scene named "DontDestroyOnLoad" that holds the objects surviving scene loads.
    static Scene dontDestroyOnLoadScene();

    // Previous and new active scene.
    static Event<Scene, Scene>& activeSceneChanged();
    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();

    // Moves a root object (and its subtree) to another loaded scene.
    static bool moveGameObjectToScene(GameObject& object, Scene scene);

    // Destroys the scene's objects (with their callbacks) and marks it unloaded. When it
    // was active, the first remaining loaded scene becomes active.
    static bool unloadScene(Scene scene);
    // The same, in a later frame; null (logged) for a scene that cannot be unloaded.
    static std::shared_ptr<AsyncOperation> unloadSceneAsync(Scene scene);

    static void addLoader(std::shared_ptr<SceneLoader> loader);
    static void removeLoader(const std::shared_ptr<SceneLoader>& loader);
    // Single mode unloads every loaded scene (not the persistent one) when the new scene
    // is activated, and makes the new scene active. Null (logged) for an unknown scene.
    static std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view nameOrPath,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Loads and activates at once; false (logged) for an unknown scene.
    static bool loadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);

    // Advances queued loads and unloads; called by the player loop once per frame.
    static void update();
    // Loads or unloads still queued.
    static size_t pendingOperations();

    // A queued load or unload (internal).
    struct Pending;

private:
    static void activate(Pending& pending);
};

}  // namespace engine
