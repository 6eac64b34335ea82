/*
 * Keeps the registry of scenes and carries out their creation, loading, unloading and the choice
 * of the active one. A load finds its scene through the loaders, opens the content and ends in
 * `activate`, either straight from `loadScene` or from the queue that `update` works through once
 * a frame. Unloads, at once or queued, end in `unloadRecord`. Everything shares one `State`, whose
 * records stay in place after an unload so that old handles can still be read. Callbacks may call
 * back into this code, so lists are copied before loops that run them.
 */
#include "engine/scene/Scenes.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/EngineParts.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneRecord.h"

namespace engine {

using scene_detail::SceneRecord;

// One queued operation of either kind. An unload has no content, so `unloadHandle` must be tested
// before `content` is used.
struct Scenes::Pending {
    std::shared_ptr<AsyncOperation> operation;
    SceneInfo info;
    std::unique_ptr<SceneContent> content;
    LoadSceneMode mode = LoadSceneMode::Single;
    int unloadHandle = 0;  // non-zero: an unload
};

namespace {

// Unloads of objects created while their scene unloads repeat, within bounds.
constexpr int maxUnloadRounds = 8;
// Handles are never reused, not even by a later owner, so that stale handles stay invalid.
int nextHandle = 1;

// The handles `active`, `persistent` and `building` are 0 when there is no such scene. Records are
// held by pointer, so references to them stay good while the map grows.
struct State {
    std::map<int, std::unique_ptr<SceneRecord>> records;
    std::vector<int> loaded;  // load order; the persistent scene is not listed
    int active = 0;
    int persistent = 0;
    int building = 0;
    std::vector<std::shared_ptr<SceneLoader>> loaders;
    std::vector<std::unique_ptr<Scenes::Pending>> pending;
    Event<Scene, Scene> activeSceneChanged;
    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene> sceneUnloaded;

    // The destructor below would suppress the implicit moves, and declaring the moves suppresses
    // the default constructor, so all three are spelled out.
    State() = default;
    State(State&&) = default;
    State& operator=(State&&) = default;
    // Every scene and object goes without callbacks, with the loaders and subscribers.
    ~State() {
        // Goes through a copy of the roots, so a change to the record's own list cannot upset the
        // loop.
        for (auto& [handle, record] : records)
            for (const auto& root : std::vector(record->roots)) ObjectDestroyer::discardSilently(*root);
    }
};

constinit Owned<State> owned{"the scene registry (engine::Scenes)", "engine::EngineRuntime"};
State& state() { return owned.current(); }

// Registers a record that is neither loaded nor listed yet; the caller sets its flags and adds it
// to `loaded` where it belongs.
SceneRecord& newRecord(std::string name, std::string path, int buildIndex) {
    auto record = std::make_unique<SceneRecord>();
    record->handle = nextHandle++;
    record->name = std::move(name);
    record->path = std::move(path);
    record->buildIndex = buildIndex;
    auto& ref = *record;
    state().records[ref.handle] = std::move(record);
    return ref;
}

// Stricter than `record`: null also for a scene that is unloaded or still being built. The
// persistent scene passes.
SceneRecord* loadedRecord(Scene scene) {
    auto* r = scene_detail::record(scene.handle());
    return r && r->loaded && !r->unloaded ? r : nullptr;
}

void changeActive(int handle) {
    auto& s = state();
    if (s.active == handle) return;
    Scene previous(s.active);
    // Set before the event, so subscribers who ask for the active scene get the new one. Choosing
    // the same scene again raises nothing.
    s.active = handle;
    s.activeSceneChanged.raise(previous, Scene(handle));
}

// The earliest loaded scene still there, or 0 when there is none; a scene being built is skipped
// because its `loaded` is still false.
int firstLoaded() {
    for (int handle : state().loaded) {
        auto* r = scene_detail::record(handle);
        if (r && r->loaded) return handle;
    }
    return 0;
}

std::optional<std::pair<SceneInfo, std::shared_ptr<SceneLoader>>> findScene(std::string_view nameOrPath) {
    // The copy lets a loader change the list from inside `find`. The pointer returned with the
    // info keeps that loader alive until the caller has opened the scene.
    auto loaders = state().loaders;
    for (const auto& loader : loaders)
        if (auto info = loader->find(nameOrPath)) return std::make_pair(*info, loader);
    Log::error("Scene '" + std::string(nameOrPath) +
               "' couldn't be loaded because it has not been added to the build settings or the AssetBundle has "
               "not been loaded.");
    return std::nullopt;
}

// Destroys the roots, marks the record unloaded, then raises the events. `pickNewActive` is false
// when a Single load clears the way, because that load makes its own scene active afterwards.
bool unloadRecord(SceneRecord& record, bool pickNewActive) {
    // Callbacks run by the destruction may create new roots here, so it repeats until none are
    // left or the rounds run out; what remains is then discarded silently.
    for (int round = 0; round < maxUnloadRounds && !record.roots.empty(); ++round) {
        auto roots = record.roots;
        for (const auto& root : roots) ObjectDestroyer::destroyNow(*root);
    }
    for (const auto& leftover : std::vector(record.roots)) ObjectDestroyer::discardSilently(*leftover);
    record.roots.clear();
    record.loaded = false;
    record.unloaded = true;
    std::erase(state().loaded, record.handle);
    // The record is already off the list and marked, so `firstLoaded` cannot choose it again.
    if (pickNewActive && state().active == record.handle) changeActive(firstLoaded());
    // Raised last, when the scene is no longer valid but its name and path can still be read from
    // the handle.
    state().sceneUnloaded.raise(Scene(record.handle));
    return true;
}

}  // namespace

OwnedPart parts::scenes() { return owned.create(); }

// Also returns records of unloaded scenes, so callers that need a live one must check the flags.
SceneRecord* scene_detail::record(int handle) {
    if (handle == 0) return nullptr;
    auto& records = state().records;
    auto it = records.find(handle);
    return it == records.end() ? nullptr : it->second.get();
}

SceneRecord& scene_detail::creationScene() {
    auto& s = state();
    // The scene being built comes first, so that objects made by a builder land in it and not in
    // the active scene.
    if (auto* building = record(s.building)) return *building;
    auto* active = record(s.active);
    if (active && active->loaded) return *active;
    auto& fresh = newRecord("Untitled", "", -1);
    fresh.loaded = true;
    s.loaded.push_back(fresh.handle);
    s.active = fresh.handle;
    return fresh;
}

// Its handle is kept apart from `loaded`, so a Single load passes it by, and it is neither counted
// nor found by name or path.
SceneRecord& scene_detail::persistentScene() {
    auto& s = state();
    if (auto* existing = record(s.persistent)) return *existing;
    auto& fresh = newRecord("DontDestroyOnLoad", "", -1);
    fresh.loaded = true;
    fresh.persistent = true;
    s.persistent = fresh.handle;
    return fresh;
}

void scene_detail::liveScenes(std::vector<SceneRecord*>& out) {
    out.clear();
    for (int handle : state().loaded) {
        auto* r = record(handle);
        if (r && r->loaded && !r->building) out.push_back(r);
    }
    // Added last, so loaded scenes come before it in the frame.
    if (auto* persistent = record(state().persistent)) out.push_back(persistent);
}

std::vector<SceneRecord*> scene_detail::liveScenes() {
    std::vector<SceneRecord*> out;
    liveScenes(out);
    return out;
}

void scene_detail::removeRoot(SceneRecord& scene, const GameObject* object) {
    auto it = std::find_if(scene.roots.begin(), scene.roots.end(), [object](const auto& r) { return r.get() == object; });
    if (it != scene.roots.end()) scene.roots.erase(it);
}

// Makes an empty scene that counts as loaded at once. An empty name or one already in the list
// gives an invalid Scene, and the new scene becomes active only if no loaded scene is.
Scene Scenes::createScene(std::string name, std::string path) {
    if (name.empty()) {
        Log::error("Cannot create a scene without a name.");
        return {};
    }
    if (getSceneByName(name).isValid()) {
        Log::error("Cannot create a new scene '" + name + "': a scene with that name is already loaded.");
        return {};
    }
    auto& record = newRecord(std::move(name), std::move(path), -1);
    record.loaded = true;
    state().loaded.push_back(record.handle);
    if (!loadedRecord(Scene(state().active))) changeActive(record.handle);
    return Scene(record.handle);
}

Scene Scenes::activeScene() { return Scene(state().active); }

// The persistent scene and scenes not yet loaded are refused. Choosing the scene that is already
// active succeeds without an event.
bool Scenes::setActiveScene(Scene scene) {
    auto* r = loadedRecord(scene);
    if (!r || r->persistent || r->building) return false;
    changeActive(r->handle);
    return true;
}

int Scenes::sceneCount() { return static_cast<int>(state().loaded.size()); }

Scene Scenes::sceneAt(int index) {
    auto& loaded = state().loaded;
    // An index out of range gives an invalid Scene. Indexes follow load order and shift down when
    // an earlier scene is unloaded.
    if (index < 0 || index >= static_cast<int>(loaded.size())) return {};
    return Scene(loaded[index]);
}

// Loads do not check for duplicate names, so among equals the one loaded first is returned. A
// scene still being built can be found too.
Scene Scenes::getSceneByName(std::string_view name) {
    for (int handle : state().loaded) {
        auto* r = scene_detail::record(handle);
        if (r && r->name == name) return Scene(handle);
    }
    return {};
}

Scene Scenes::getSceneByPath(std::string_view path) {
    // Scenes may have no path, and an empty one would match the first of them.
    if (path.empty()) return {};
    for (int handle : state().loaded) {
        auto* r = scene_detail::record(handle);
        if (r && r->path == path) return Scene(handle);
    }
    return {};
}

Scene Scenes::dontDestroyOnLoadScene() { return Scene(scene_detail::persistentScene().handle); }

Event<Scene, Scene>& Scenes::activeSceneChanged() { return state().activeSceneChanged; }
Event<Scene, LoadSceneMode>& Scenes::sceneLoaded() { return state().sceneLoaded; }
Event<Scene>& Scenes::sceneUnloaded() { return state().sceneUnloaded; }

// Moves a root object, with its activity callbacks if the move changes whether it is active.
// Moving it to the scene it is already in succeeds and does nothing.
bool Scenes::moveGameObjectToScene(GameObject& object, Scene scene) {
    auto* target = loadedRecord(scene);
    if (object.isDestroyed() || !target) {
        Log::error("moveGameObjectToScene: the object or the target scene is not valid.");
        return false;
    }
    if (object.transform()->parent()) {
        Log::error("Gameobject is not a root in a scene");
        return false;
    }
    auto* current = scene_detail::record(object.sceneHandle_);
    if (current == target) return true;
    // The old scene's list may hold the last reference, so this one keeps the object alive between
    // leaving it and joining the new list.
    auto keep = std::static_pointer_cast<GameObject>(object.shared_from_this());
    // Read before and after the change of scene, so that only a real change of state calls the
    // lifecycle.
    bool wasActive = object.activeInHierarchy();
    if (current) scene_detail::removeRoot(*current, &object);
    target->roots.push_back(keep);
    object.sceneHandle_ = target->handle;
    bool nowActive = object.activeInHierarchy();
    if (!wasActive && nowActive) Lifecycle::activated(object);  // from a detached or building place
    if (wasActive && !nowActive) Lifecycle::deactivated(object);
    return true;
}

// Unloads before returning. A scene being built is refused because its builder is still filling
// it, and the persistent scene because it must outlast the others.
bool Scenes::unloadScene(Scene scene) {
    auto* r = scene_detail::record(scene.handle());
    if (!r || r->unloaded || r->persistent || r->building) {
        Log::error("Scene to unload is invalid");
        return false;
    }
    return unloadRecord(*r, true);
}

// Only queues the unload: the scene stays loaded until `update` reaches it. The checks run now, so
// a bad handle gives null and no operation.
std::shared_ptr<AsyncOperation> Scenes::unloadSceneAsync(Scene scene) {
    auto* r = scene_detail::record(scene.handle());
    if (!r || r->unloaded || r->persistent || r->building) {
        Log::error("Scene to unload is invalid");
        return nullptr;
    }
    auto pending = std::make_unique<Pending>();
    pending->operation = std::make_shared<AsyncOperation>();
    // Set now so the caller can ask the operation which scene it unloads before it is done.
    pending->operation->scene_ = scene;
    pending->unloadHandle = scene.handle();
    auto operation = pending->operation;
    state().pending.push_back(std::move(pending));
    return operation;
}

void Scenes::addLoader(std::shared_ptr<SceneLoader> loader) {
    if (loader) state().loaders.push_back(std::move(loader));
}

// Content already opened stays in the queue, so loads under way go on.
void Scenes::removeLoader(const std::shared_ptr<SceneLoader>& loader) { std::erase(state().loaders, loader); }

// Finds and opens the scene now, so a failure shows at once as null; reading and building are left
// to `update`.
std::shared_ptr<AsyncOperation> Scenes::loadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode) {
    auto found = findScene(nameOrPath);
    if (!found) return nullptr;
    auto content = found->second->open(found->first);
    if (!content) {
        Log::error("Scene '" + std::string(nameOrPath) + "' couldn't be opened.");
        return nullptr;
    }
    auto pending = std::make_unique<Pending>();
    pending->operation = std::make_shared<AsyncOperation>();
    pending->info = found->first;
    pending->content = std::move(content);
    pending->mode = mode;
    // Taken before `pending` is moved into the queue; the caller and the queue then share the
    // operation.
    auto operation = pending->operation;
    state().pending.push_back(std::move(pending));
    return operation;
}

// Reads, builds and wakes the scene before returning. It does not join the queue, so it overtakes
// loads that are still waiting there.
bool Scenes::loadScene(std::string_view nameOrPath, LoadSceneMode mode) {
    auto found = findScene(nameOrPath);
    if (!found) return false;
    Pending pending;
    pending.operation = std::make_shared<AsyncOperation>();
    pending.info = found->first;
    pending.content = found->second->open(found->first);
    pending.mode = mode;
    if (!pending.content) {
        Log::error("Scene '" + std::string(nameOrPath) + "' couldn't be opened.");
        return false;
    }
    pending.content->finishNow();
    activate(pending);
    return true;
}

// Turns content that is fully read into a live scene: old scenes out if the mode is Single, then
// build, wake the objects, change the active scene, raise `sceneLoaded` and finish the operation.
// Both kinds of load end here, so they share this order.
void Scenes::activate(Pending& pending) {
    auto& s = state();
    if (pending.mode == LoadSceneMode::Single) {
        // Unloading takes handles off `s.loaded`, hence the copy. Scenes being built are spared,
        // since a builder may itself start a load.
        for (int handle : std::vector(s.loaded))
            if (auto* r = scene_detail::record(handle); r && !r->building) unloadRecord(*r, false);
    }
    auto& record = newRecord(pending.info.name, pending.info.path, pending.info.buildIndex);
    const int handle = record.handle;
    record.building = true;
    // Listed before the build, so the scene already has its place in the load order, while
    // `loaded` stays false until the build ends.
    s.loaded.push_back(handle);
    // The previous value is put back after the build, so a load started inside another scene's
    // builder returns object creation to that outer scene.
    int outerBuilding = std::exchange(s.building, handle);
    Lifecycle::guarded([&] { pending.content->build(Scene(handle)); });
    s.building = outerBuilding;

    auto* built = scene_detail::record(handle);
    // The flags change before the objects wake, so their callbacks see a loaded scene.
    built->building = false;
    built->loaded = true;
    // Waking an object may add, move or destroy roots, so the loop uses a copy and skips those
    // already destroyed.
    for (const auto& root : std::vector(built->roots))
        if (!root->isDestroyed()) Lifecycle::activated(*root);

    // An Additive scene becomes active only when no loaded scene is.
    if (pending.mode == LoadSceneMode::Single || !loadedRecord(Scene(s.active))) changeActive(handle);
    s.sceneLoaded.raise(Scene(handle), pending.mode);
    pending.operation->finish(Scene(handle));
}

// Advances the queue by one frame. With a load A of 3 frames ahead of a load B of 1, B is read
// after the first frame and waits at 0.9; in the third A finishes, and B follows in the same call.
void Scenes::update() {
    auto& s = state();
    // Operations finish in order: one that cannot finish yet holds back those behind it.
    // Operations queued by completion handlers wait for the next frame.
    const size_t count = s.pending.size();
    bool blocked = false;
    for (size_t i = 0; i < count; ++i) {
        // Callbacks may queue more operations and make the vector grow, but the entries live on
        // the heap, so this reference stays good.
        Pending& pending = *s.pending[i];
        if (pending.unloadHandle != 0) {
            if (blocked) continue;
            // A scene unloaded in the meantime by other means still completes its operation.
            if (auto* r = scene_detail::record(pending.unloadHandle); r && !r->unloaded && !r->building)
                unloadRecord(*r, true);
            pending.operation->finish(pending.operation->scene());
            continue;
        }
        // Runs even when blocked, so waiting loads go on reading and only their activation is held
        // back.
        pending.content->advance();
        float read = std::clamp(pending.content->progress(), 0.0f, 1.0f);
        // Half read shows as 0.45 and fully read as 0.9; `finish` sets the last step to 1.
        pending.operation->setProgress(read * 0.9f);
        if (blocked || read < 1.0f || !pending.operation->allowSceneActivation()) {
            blocked = true;
            continue;
        }
        activate(pending);
    }
    // Removed after the loop, so the indexes stay steady while it runs.
    std::erase_if(s.pending, [](const auto& p) { return p->operation->isDone(); });
}

size_t Scenes::pendingOperations() { return state().pending.size(); }

}  // namespace engine
