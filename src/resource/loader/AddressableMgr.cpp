/*
 * Turns load calls into tasks and keeps those under way in one list. A call makes or reuses a
 * task, registers it and starts it; on completion the task calls its caller and comes back through
 * removeTask() and loadNextAsset(). Single tasks can go round again through the idle list, while
 * label and scene tasks are made for each load. loadAsset1() and loadLua() answer directly and
 * bypass the list. Scenes are tracked by address, and a successful scene load or unload ends in a
 * collection.
 */
#include "resource/loader/AddressableMgr.h"

#include <fmt/format.h>

#include "content/asset/Asset.h"
#include "content/request/RequestScheduler.h"
#include "engine/bundle/Resources.h"
#include "engine/log/Log.h"
#include "host/scene/SceneManager.h"
#include "resource/ResourceParts.h"
#include "resource/handle/ResourcesManager.h"
#include "resource/loader/AddressTasks.h"
#include "resource/loader/LoadTypes.h"
#include "util/toolbox/CoreUtility.h"

namespace resource {
namespace {

struct LoaderState {
    // m_tasklist: the tasks not yet completed, each under its key (dicIdx when it was
    // registered). Each task knows its place, so leaving costs a constant.
    std::vector<std::shared_ptr<AddressBaseTask>> m_tasklist;
    // The next key to hand out; removing a task does not give its key back. After three
    // registrations the keys 0, 1 and 2 are taken and this is 3.
    int32_t dicIdx = 0;
    // Scenes that were loaded and not yet asked to unload, by address.
    std::map<std::string, engine::Scene> m_scenelist;
    bool isInitShader = false;
    std::deque<WaitItem> m_waitlist;
    std::shared_ptr<AddressLuaTask> lua_asset = std::make_shared<AddressLuaTask>();
    // Finished single tasks, reused last in first out: a load then allocates no task and
    // copies its address into a buffer that is usually big enough. Like the request pools
    // it keeps as many as were ever in flight at once.
    std::vector<std::shared_ptr<AddressSingleTask>> idleSingleTasks;
};

constinit engine::Owned<LoaderState> owned{"the asset loader", "resource::ResourceRuntime"};
LoaderState& state() { return owned.current(); }

// Process-wide, as the VM it collects is: the binding sets it whether or not a loader's
// owner is alive.
std::function<void()>& collector() {
    static std::function<void()> installed;
    return installed;
}

}  // namespace

engine::OwnedPart parts::loader() { return owned.create(); }

void AddressableMgr::registerTask(const std::shared_ptr<AddressBaseTask>& task) {
    auto& s = state();
    // The key stays the same for this registration, while the slot changes when removeTask() moves
    // the task. A reused task gets a new key.
    task->taskKey_ = s.dicIdx++;
    task->taskSlot_ = s.m_tasklist.size();
    s.m_tasklist.push_back(task);
}

void AddressableMgr::loadAsset(LoadArguments arguments) {
    std::shared_ptr<AddressBaseTask> task;
    if (!arguments.label.empty()) {
        task = std::make_shared<AddressMulTask>();
    } else {
        // A reused task still carries its last address and label until store() overwrites both.
        task = takeSingleTask();
        arguments.mode = 0;
    }
    // Registered before it starts: a load that fails within the call already removes itself from
    // the list, and a single task's callback relies on the list to keep the task alive.
    registerTask(task);
    task->load(std::move(arguments));
}

void AddressableMgr::loadAssetAtOnce(LoadArguments arguments) {
    // A label, a busy scheduler or an asset that is not ready each lead to the ordinary path, with
    // the arguments still untouched.
    if (!arguments.label.empty() || content::RequestScheduler::busy() ||
        !content::Asset::canLoadAtOnce(arguments.address))
        return loadAsset(std::move(arguments));
    arguments.mode = 0;
    AddressSingleTask* task = nullptr;
    {
        // Only the task list holds the task while it runs, as with a request: so it goes
        // back to the idle tasks when it finishes.
        auto taken = takeSingleTask();
        registerTask(taken);
        task = taken.get();
    }
    // The task finishes inside this call, so the pointer is not used afterwards.
    task->loadNow(std::move(arguments));
}

std::shared_ptr<AddressSingleTask> AddressableMgr::takeSingleTask() {
    auto& idle = state().idleSingleTasks;
    if (idle.empty()) return std::make_shared<AddressSingleTask>();
    auto task = std::move(idle.back());
    idle.pop_back();
    return task;
}

// Involves no task, key or callback. The request's result is not checked here, so a handle comes
// back whatever became of it.
std::shared_ptr<AutoRes> AddressableMgr::loadAsset1(const std::string& address) {
    std::shared_ptr<content::Request> request;
    if (LoadTypes::isLoadOnly(address)) request = content::Asset::loadAsset(address);
    else request = content::Asset::instantiate(address, nullptr, false);
    return ResourcesManager::createAutoAsset(std::move(request));
}

void AddressableMgr::releaseAsset(const std::shared_ptr<content::Request>& request) { ResourcesManager::release(request); }

void AddressableMgr::releaseAsset(const std::shared_ptr<engine::Object>& object) { ResourcesManager::release(object); }

std::optional<std::string> AddressableMgr::loadLua(const std::string& address) {
    // One task serves all chunks and each call overwrites its address. It is never registered, so
    // it uses no key and does not count in taskCount().
    return state().lua_asset->load({.address = address});
}

void AddressableMgr::loadScene(const std::string& address, const std::string& label, int32_t mode,
                               LoadCallback callback) {
    (void)label;
    (void)mode;
    auto task = std::make_shared<AddressSceneTask>();
    registerTask(task);
    task->load({.address = address, .callback = std::move(callback)});
}

void AddressableMgr::unloadScene(const std::string& address, std::function<void()> unloaded) {
    auto& scenes = state().m_scenelist;
    auto found = scenes.find(address);
    if (found == scenes.end()) return;
    // Erased before the unload is requested: a second call for the same address returns above
    // while the first is still running. The entry does not come back if the unload fails.
    scenes.erase(found);
    auto request = content::Asset::unLoadSceneAsync(address);
    if (!request) return;
    // The callback holds its own copy of the address, since the caller's string may be gone by the
    // time the unload completes.
    request->unLoadedAction.push_back([address, unloaded = std::move(unloaded)](content::SceneRequest& request) {
        // The scene manager drops the scene whatever the result; the caller's callback and the
        // collection follow only on success.
        host::SceneManager::removeScene(address);
        if (request.result() != content::Request::EResult::Success) {
            engine::Log::error("Failed to unload scene at address: " + address);
            return;
        }
        // Guarded so that an exception from the callback does not skip the collection below.
        if (unloaded) engine::Log::guarded(unloaded, "unknown exception in a scene unload's callback");
        collectUnreferenced();
    });
}

const std::vector<std::string>& AddressableMgr::GetLoadType() { return LoadTypes::extensions(); }

void AddressableMgr::loadNextAsset() {
    auto& s = state();
    if (static_cast<int32_t>(s.m_tasklist.size()) >= TASK_MAX_COUNT) return;
    if (s.m_waitlist.empty()) return;
    WaitItem item = std::move(s.m_waitlist.front());
    s.m_waitlist.pop_front();
    engine::Log::info(fmt::format("loadNextAsset ;{}", s.m_waitlist.size()));
    loadAsset({.address = item.m_address,
               .label = std::move(item.m_label),
               .mode = item.m_mode,
               .callback = std::move(item.m_callback),
               .trans = std::move(item.m_trans),
               .action = std::move(item.m_action),
               .action_params = std::move(item.m_action_params)});
}

void AddressableMgr::removeTask(const AddressBaseTask* curtask) {
    auto& tasks = state().m_tasklist;
    if (!curtask) return;
    size_t slot = curtask->taskSlot_;
    // A task that was never registered, or has already left, does not match its slot and is
    // ignored.
    if (slot >= tasks.size() || tasks[slot].get() != curtask) return;
    // Keeps the task alive to the end of this function, as the list may have been its last owner.
    std::shared_ptr<AddressBaseTask> removed = std::move(tasks[slot]);
    // The last task fills the gap. Removing B from A, B, C, D moves D to slot 1 and leaves A, D,
    // C; D must learn its new slot, or its own removal would miss it.
    if (slot + 1 != tasks.size()) {
        tasks[slot] = std::move(tasks.back());
        tasks[slot]->taskSlot_ = slot;
    }
    tasks.pop_back();
    // Only a task with no other owner is reused. loadAsset() holds a reference until load()
    // returns, so a single task that fails within that call is destroyed instead of going idle.
    if (auto* single = dynamic_cast<AddressSingleTask*>(removed.get()); single && removed.use_count() == 1)
        state().idleSingleTasks.push_back(std::static_pointer_cast<AddressSingleTask>(std::move(removed)));
}

size_t AddressableMgr::taskCount() { return state().m_tasklist.size(); }
int32_t AddressableMgr::nextTaskKey() { return state().dicIdx; }
bool AddressableMgr::isInitShader() { return state().isInitShader; }
void AddressableMgr::setInitShader(bool loaded) { state().isInitShader = loaded; }
std::deque<WaitItem>& AddressableMgr::waitlist() { return state().m_waitlist; }
const std::map<std::string, engine::Scene>& AddressableMgr::sceneList() { return state().m_scenelist; }

void AddressableMgr::recordScene(const std::string& address, engine::Scene scene) {
    // A second record for the same address replaces the first.
    state().m_scenelist[address] = scene;
}

void AddressableMgr::setCollector(std::function<void()> given) { collector() = std::move(given); }

void AddressableMgr::collectUnreferenced() {
    util::CoreUtility::GCCollect(true);
    // Handles the scripts hold live in their VM: its collector finalizes the ones nobody
    // references.
    if (const auto& collect = collector()) collect();
    // Handles finalized just above have only marked their signs; their requests are released by
    // the pass of a later frame, after this sweep.
    engine::Resources::unloadUnusedAssets();
}

}  // namespace resource
