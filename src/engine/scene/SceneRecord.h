#pragma once
// Internal to the engine layer: `Scenes`'s record of a scene, and the hooks the
// object model uses to place root objects.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::scene_detail {

struct SceneRecord {
    int handle = 0;
    std::string name;
    std::string path;
    int buildIndex = -1;
    bool loaded = false;    // content built and objects live
    bool building = false;  // content being built: objects exist but are not active yet
    bool unloaded = false;
    bool persistent = false;  // the scene of objects that survive scene loads
    std::vector<std::shared_ptr<GameObject>> roots;
};

// Null for an unknown handle.
SceneRecord* record(int handle);
// Where GameObject::create puts new objects: the scene being built, else the active scene
// (made first, as "Untitled", when no scene is loaded).
SceneRecord& creationScene();
// The scene whose objects survive scene loads (made on first use).
SceneRecord& persistentScene();
// Scenes whose objects take part in the frame, in order: loaded scenes, then the
// persistent scene.
std::vector<SceneRecord*> liveScenes();
// The same into `out` (cleared first), for per-frame callers that keep one list.
void liveScenes(std::vector<SceneRecord*>& out);
void removeRoot(SceneRecord& scene, const GameObject* object);

}  // namespace engine::scene_detail
