#pragma once
// The loader that the scripts (through AssetProxy) and the host's presentation code use.
//
// A caller names an asset by address, a group by label or a scene by address, and gives a
// callback (the scripts' is made by their binding) or a host callback. The loader
// starts the matching content request, keeps a task alive while it runs, and on completion
// hands the caller an AutoRes that keeps the loaded thing alive until it is disposed of
// (none when the load failed). Whether an address is loaded or instantiated is decided by
// its extension (LoadTypes). It also reads the VM's compiled chunks (loadLua) and warms up
// the "shader" label.
//
// Failed requests are not released: they keep their place in the content registries, so a
// later load of the same address fails again at once, without a new download.
//
// State kept by resource::ResourceRuntime; main thread only.
#include <any>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/request/Request.h"
#include "engine/scene/Scene.h"
#include "resource/handle/AutoRes.h"
#include "resource/loader/AddressTask.h"
#include "resource/loader/WaitItem.h"

namespace resource {

class AddressSingleTask;

class AddressableMgr {
public:
    // The wait queue's task limit. At 0 the queue never runs; no operation adds to it.
    static constexpr int32_t TASK_MAX_COUNT = 0;

    // A label makes a label task; otherwise a single task, with no label and mode 0. The
    // mode has no further effect. The arguments are handed over whole (no copies of the
    // address or the callbacks on the way to the task), named where they are given:
    //   loadAsset({.label = "shader", .mode = 3, .action = done});
    static void loadAsset(LoadArguments arguments);
    // A single asset that may complete within the call: when the asset can be loaded at
    // once (its bundles are open, Asset::canLoadAtOnce) and the frame's loading budget is
    // not spent, it is loaded through the synchronous form and the caller is called before
    // this returns; otherwise exactly loadAsset. The same task, log lines and handle either
    // way. For callers that are themselves answering a completion, never for a first call.
    static void loadAssetAtOnce(LoadArguments arguments);
    // Synchronous: the loaded asset or the new instance. For an address missing from the
    // catalogue the handle stands for nothing (its sign has no request).
    static std::shared_ptr<AutoRes> loadAsset1(const std::string& address);
    // Releases a loading request other than a scene request; anything else is left.
    static void releaseAsset(const std::shared_ptr<content::Request>& request);
    static void releaseAsset(const std::shared_ptr<engine::Object>& object);
    // The bytes of a compiled chunk, or none (missing, or not a text asset).
    static std::optional<std::string> loadLua(const std::string& address);
    // An additive scene load; the caller is called only on success.
    static void loadScene(const std::string& address, const std::string& label, int32_t mode, LoadCallback callback);
    // Unloads a scene loaded through loadScene; `unloaded` runs once the scene is gone
    // (guarded). Anything else is ignored.
    static void unloadScene(const std::string& address, std::function<void()> unloaded);

    static const std::vector<std::string>& GetLoadType();
    static void loadNextAsset();
    static void removeTask(const AddressBaseTask* curtask);

    // State, for the tasks and for tests.
    static size_t taskCount();
    static int32_t nextTaskKey();  // dicIdx
    static bool isInitShader();
    static void setInitShader(bool loaded);
    static std::deque<WaitItem>& waitlist();
    static const std::map<std::string, engine::Scene>& sceneList();
    static void recordScene(const std::string& address, engine::Scene scene);
    // After a scene load or unload: a full collection (the collector hook: the scripts'
    // VM, so that handles they no longer reference are finalized), then the engine's sweep
    // of unreferenced assets.
    static void collectUnreferenced();
    // Installed by the resource binding; none: no collection. Process-wide, as the VM is.
    static void setCollector(std::function<void()> collector);

private:
    static std::shared_ptr<AddressSingleTask> takeSingleTask();
    static void registerTask(const std::shared_ptr<AddressBaseTask>& task);
};

}  // namespace resource
